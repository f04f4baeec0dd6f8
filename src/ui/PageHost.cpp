#include "ui/PageHost.h"

namespace {
PageHost* g_host = nullptr;
}

PageHost::PageHost() { g_host = this; }

PageHost::~PageHost() {
  if (g_host == this) g_host = nullptr;
}

PageHost* PageHost::Instance() { return g_host; }

PageHost& Host() { return *g_host; }

PageHost::WindowFactories& PageHost::Windows() {
  static WindowFactories factories;
  return factories;
}
