/*
 * Drives the paste parser and the pedigree conversion with raw bytes, decoded as UTF-8, and
 * discards the results.
 */
#include "import/ahnentafel/HostileInput.h"

#include "import/ahnentafel/PastedAhnentafel.h"

namespace pasted {

namespace {
// Keeps the rows as a panel would, so every step of the store runs.
class CountingHost : public Host {
 public:
  void RemoveAncestors(bool) override {}
  void RemoveAllRows() override { rows = 0; }
  void AddARow(qint64 seq, const QString&, const QString&, qint64, const QString&, qint64, const QString&,
               const QString&, qint64, bool) override {
    // Parse drops entries numbered below 1, so one arriving here breaks that rule and ends the
    // run.
    if (seq < 1) abort();
    ++rows;
  }
  void SaveAhnentafel(bool) override {}
  int rows = 0;
};
}  // namespace

void RunHostilePaste(const QByteArray& input) {
  if (input.isEmpty()) return;
  // Byte 0 gives 1, the root, and byte 255 gives 65536.
  const qint64 start = qint64(uchar(input[0])) * 257 + 1;
  const std::vector<Entry> entries = Parse(Normalise(QString::fromUtf8(input.mid(1))), start);
  CountingHost host;
  Store(host, entries, start);
}

void RunHostileOne2Tree(const QByteArray& input) { One2Tree(QString::fromUtf8(input)); }

}  // namespace pasted
