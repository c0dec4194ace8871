// A refresh-sized load: 100,000 rows of a nine-column work table appended through a Table (one
// transaction), and the same rows read back through a Query.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>

#include "platform/db/query.h"
#include "platform/db/sqlite_connection.h"

namespace {

// Measures the database layer by writing and reading one fixed work table in a SQLite file whose
// name carries the process id. Both benchmarks remove any leftover file, connect and create the
// table before their timed loop. The append benchmark times the whole of Fill, which empties the
// table and loads it again, while the read benchmark calls Fill once, untimed, and opens a fresh
// query in each iteration.
constexpr int kRows = 100000;

constexpr const char* kCreate =
    " CREATE TABLE P_BENCH  (    SortIndex Integer      DEFAULT 0,    XH        VarChar(20)  "
    "DEFAULT \"\",    DEBM      VarChar(20)  DEFAULT \"\",    FBFXGCMC  LongChar     DEFAULT "
    "\"\",    DW        VarChar(10)  DEFAULT \"\",    SL        Double       DEFAULT 0,    "
    "ZHDJ      Double       DEFAULT 0,    HJ_ZHDJ   Double       DEFAULT 0,    BZ        "
    "VarChar(10)  DEFAULT 0) ";

std::string BenchPath() { return "/tmp/qzv_bench_db_" + std::to_string(getpid()) + ".db"; }

void Fill(qzv::Connection& db) {
  // Empties the table so that each timed pass loads from zero rows; otherwise a second pass would
  // leave 200,000 rows.
  db.Execute(" DELETE * FROM P_BENCH ");
  qzv::db::Table t(db);
  t.SetTableName("P_BENCH");
  t.Open();
  t.SetIndexFieldNames("SortIndex");
  for (int k = 1; k <= kRows; ++k) {
    t.Append();
    t.SetField("SortIndex", qzv::Variant::Integer(k));
    t.SetField("XH", qzv::Variant::Text(std::to_string(k)));
    t.SetField("DEBM", qzv::Variant::Text("010101001001"));
    t.SetField("FBFXGCMC", qzv::Variant::Text("人工挖沟槽土方 三类土 深度2m以内"));
    t.SetField("DW", qzv::Variant::Text("m3"));
    t.SetField("SL", qzv::Variant::Float(k * 0.5));
    // Text goes into a Double column here, and an integer into the VarChar column BZ below, so the
    // load includes values whose type differs from their column's.
    t.SetField("ZHDJ", qzv::Variant::Text("12.34"));
    t.SetField("HJ_ZHDJ", qzv::Variant::Float(k * 6.17));
    t.SetField("BZ", qzv::Variant::Integer(4));
    t.Post();
  }
  t.Close();
}

void BM_AppendWorkTable(benchmark::State& state) {
  const std::string path = BenchPath();
  std::remove(path.c_str());
  auto db = qzv::db::OpenConnection(qzv::db::ConnectionTextForFile(path), true);
  db->Execute(kCreate);
  for (auto _ : state) Fill(*db);
  state.SetItemsProcessed(state.iterations() * kRows);
  // The connection is released before its file is removed.
  db.reset();
  std::remove(path.c_str());
}
BENCHMARK(BM_AppendWorkTable)->Unit(benchmark::kMillisecond);

void BM_ReadWorkTable(benchmark::State& state) {
  const std::string path = BenchPath();
  std::remove(path.c_str());
  auto db = qzv::db::OpenConnection(qzv::db::ConnectionTextForFile(path), true);
  db->Execute(kCreate);
  Fill(*db);
  // Accumulates across iterations and is handed to DoNotOptimize after the loop, so the compiler
  // can't drop the reads.
  double sum = 0;
  for (auto _ : state) {
    qzv::db::Query q(*db);
    q.SetSQL("SELECT * FROM P_BENCH ORDER BY SortIndex");
    q.Open();
    for (int i = 0, n = q.RecordCount(); i < n; ++i) {
      sum += q.FieldByName("HJ_ZHDJ").AsFloat();
      benchmark::DoNotOptimize(q.FieldByName("FBFXGCMC").AsText());
      q.Next();
    }
  }
  benchmark::DoNotOptimize(sum);
  state.SetItemsProcessed(state.iterations() * kRows);
  db.reset();
  std::remove(path.c_str());
}
BENCHMARK(BM_ReadWorkTable)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
