// Scaffolding: the schema and the vocabularies are being built.
#include "core/App.h"

bool Application::CreateDatabaseTables() { return false; }
bool Application::CreateIndex(const QString&, const QString&) { return true; }
bool Application::AddColumn(const QString&, const QString&, const QString&) { return true; }
bool Application::RenameColumn(const QString&, const QString&, const QString&) { return true; }
void Application::AddICWsFromMatches() {}
void Application::SetupStatusCodes() {}
void Application::SetupSources() {}
void Application::SaveSources() {}
void Application::InitializeStaticArrays() {}
void Application::LoadMySurnames() {}
void Application::SaveMySurnames() {}
QColor Application::GetColor(int) const { return ColorBlack; }
int Application::RandomGen() { return 2; }
