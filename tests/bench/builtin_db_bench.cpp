// Speed of the built-in database: 10^6 searches of projected systems by code and by name (the
// names as a user would type them), each copied into a search record as the factory receives it.
#include <benchmark/benchmark.h>

#include <cctype>
#include <memory>
#include <string>
#include <vector>

#include "coord/core/base/qo_names.h"
#include "coord/db/backends/qo_db.h"
#include "coord/db/backends/qo_db_builtin.h"

namespace {

constexpr int kLookups = 1000000;

struct Fixture {
  qo_database db{};
  std::unique_ptr<qo_factory_record> rec = std::make_unique<qo_factory_record>();
  std::vector<int32_t> codes;
  std::vector<std::string> names;

  Fixture() {
    db.rectypes = QO_DB_REC_ALL;
    qo_db_builtin_open(&db, nullptr);
    const qo_db_builtin_tbl *t = qo_db_builtin_data_find(QO_TYPE_PROJCS)->data;
    const auto *rows = static_cast<const qo_db_builtin_projcs *>(t->list);
    // Every 7th row, lower-cased with blanks for the underscores.
    for (int32_t i = 0; i < t->count; i += 7) {
      codes.push_back(rows[i].code);
      std::string name = qo_db_builtin_text_at(t, rows[i].name);
      for (char &c : name) c = c == '_' ? ' ' : static_cast<char>(std::tolower(c));
      names.push_back(name);
    }
  }
};

Fixture &fixture() {
  static Fixture f;
  return f;
}

void BM_BuiltinSearchByCode(benchmark::State &state) {
  Fixture &f = fixture();
  for (auto _ : state) {
    int found = 0;
    for (int i = 0; i < kLookups; i++) {
      const int32_t code = f.codes[i % f.codes.size()];
      found += qo_db_builtin_search(&f.db, QO_TYPE_PROJCS, QO_DB_REC_DATA, &code, QO_DB_SEARCH_CODE,
                                    f.rec.get()) == 0;
    }
    benchmark::DoNotOptimize(found);
  }
  state.SetItemsProcessed(state.iterations() * kLookups);
}
BENCHMARK(BM_BuiltinSearchByCode)->Unit(benchmark::kMillisecond);

void BM_BuiltinSearchByName(benchmark::State &state) {
  Fixture &f = fixture();
  for (auto _ : state) {
    int found = 0;
    for (int i = 0; i < kLookups; i++) {
      found += qo_db_builtin_search(&f.db, QO_TYPE_PROJCS, QO_DB_REC_DATA,
                                    f.names[i % f.names.size()].c_str(), QO_DB_SEARCH_NAME,
                                    f.rec.get()) == 0;
    }
    benchmark::DoNotOptimize(found);
  }
  state.SetItemsProcessed(state.iterations() * kLookups);
}
BENCHMARK(BM_BuiltinSearchByName)->Unit(benchmark::kMillisecond);

}  // namespace
