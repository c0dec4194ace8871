// The sample project: the host's project tables and a deterministic building project to fill
// them, small for the README's run and large for benchmarks.
#ifndef QZV_HOST_SAMPLE_SAMPLE_PROJECT_H_
#define QZV_HOST_SAMPLE_SAMPLE_PROJECT_H_

#include <qzv/qzv.h>

#include <string>

namespace qzv::sample {

struct SampleOptions {
  int normLines = 120;  // about this many norm lines (QD rows with lbbz 4)
  unsigned seed = 1;
};

// Creates the host's project tables (QD, qd_gznr, qd_xhl, rcjhz, jbxx, mark) on an empty
// database.
void CreateProjectSchema(Connection& connection);
// Creates the schema and fills it with the sample project; the same options give the same rows.
void WriteSampleProject(Connection& connection, const SampleOptions& options = {});
// Writes the sample project into a new database file (an existing file is replaced), and the
// report database beside it (ReportDatabasePathBeside).
void WriteSampleProjectFile(const std::string& path, const SampleOptions& options = {});

// The report database of the host's installation: table qd_fb_2 (key, BM, MC) naming the code
// divisions of the bill-of-quantities standard, on an empty database or into a new file.
void WriteReportDatabase(Connection& connection);
void WriteReportDatabaseFile(const std::string& path);
// "system/BaoBiao.TBL" in the folder of the project file.
std::string ReportDatabasePathBeside(const std::string& projectPath);

}  // namespace qzv::sample

#endif  // QZV_HOST_SAMPLE_SAMPLE_PROJECT_H_
