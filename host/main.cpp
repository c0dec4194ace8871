// qzv-report: the command-line host of the report library.
//
//   qzv-report sample PROJECT.db [--norm-lines N]
//   qzv-report run UNIT --project PROJECT.db --out OUT.xlsx [--template T.xlsx]
//                       [--paper A4|A3|B5|Letter|Legal] [--landscape|--portrait] [--dpi N]
//                       [--host-folder DIR]
//   qzv-report units
//
// The host does what the library leaves to it: it opens the project, calls the unit's exported
// entry points in the protocol's order (create, refresh, report), loads the report's template
// into the sheet beforehand and saves the laid-out sheet afterwards. Exit status 0 on success,
// 1 when a step fails (the message names the unit and the step), 2 for a bad command line.
#include <qzv/qzv.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/gbk.h"
#include "host/progress.h"
#include "host/sample/sample_project.h"
#include "host/units.h"
#include "platform/db/project_lock.h"
#include "platform/db/query.h"
#include "platform/db/row_reader.h"
#include "platform/db/sqlite_connection.h"
#include "platform/printer/paper_printer.h"
#include "platform/sheet/memory_sheet.h"
#include "platform/sheet/xlsx.h"

namespace qzv::host {
namespace {

namespace fs = std::filesystem;

constexpr const char* kUsage =
    "usage:\n"
    "  qzv-report sample PROJECT.db [--norm-lines N]\n"
    "      writes the sample project (and system/BaoBiao.TBL beside it)\n"
    "  qzv-report run UNIT --project PROJECT.db --out OUT.xlsx [--template T.xlsx]\n"
    "                 [--paper A4|A3|B5|Letter|Legal] [--landscape|--portrait] [--dpi N]\n"
    "                 [--host-folder DIR]\n"
    "      runs the unit's create, refresh and report and saves the sheet; paper and\n"
    "      orientation default to the template's; the library finds system/BaoBiao.TBL\n"
    "      and FBFXGCLQD.ini in DIR (default: the project's folder)\n"
    "  qzv-report units\n"
    "      lists the report units, whether they are built, and their reports\n";

// How long a run waits for another run on the same project to end.
constexpr std::chrono::milliseconds kProjectWait = std::chrono::seconds(10);

// A bad command line: usage on stderr, exit status 2.
struct UsageError {
  std::string message;
};

// A failing step of a run: exit status 1.
struct StepError {
  std::string step;
  std::string message;
};

// The command line after the command: positional arguments and --options. An option takes the
// next argument as its value, or the text after '='.
class Arguments {
 public:
  Arguments(const std::vector<std::string>& args, std::vector<std::string> valueOptions,
            std::vector<std::string> flagOptions) {
    for (std::size_t i = 0; i < args.size(); ++i) {
      const std::string& arg = args[i];
      if (!arg.starts_with("--")) {
        positional_.push_back(arg);
        continue;
      }
      std::string name = arg.substr(2);
      std::optional<std::string> value;
      if (const auto eq = name.find('='); eq != std::string::npos) {
        value = name.substr(eq + 1);
        name = name.substr(0, eq);
      }
      if (std::find(flagOptions.begin(), flagOptions.end(), name) != flagOptions.end()) {
        if (value) throw UsageError{"--" + name + " takes no value"};
        values_.emplace_back(name, "");
      } else if (std::find(valueOptions.begin(), valueOptions.end(), name) != valueOptions.end()) {
        if (!value) {
          if (i + 1 >= args.size()) throw UsageError{"--" + name + " needs a value"};
          value = args[++i];
        }
        values_.emplace_back(name, *value);
      } else {
        throw UsageError{"unknown option " + arg};
      }
    }
  }

  const std::vector<std::string>& positional() const { return positional_; }
  std::optional<std::string> Value(std::string_view name) const {
    std::optional<std::string> found;
    for (const auto& [n, v] : values_) {
      if (n == name) {
        if (found) throw UsageError{"--" + std::string(name) + " given twice"};
        found = v;
      }
    }
    return found;
  }
  bool Flag(std::string_view name) const { return Value(name).has_value(); }

 private:
  std::vector<std::string> positional_;
  std::vector<std::pair<std::string, std::string>> values_;
};

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) ==
           std::tolower(static_cast<unsigned char>(y));
  });
}

int ParseCount(const std::string& option, const std::string& text, int lo, int hi) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value < lo || value > hi) {
    throw UsageError{"--" + option + " wants a whole number from " + std::to_string(lo) + " to " +
                     std::to_string(hi) + ", not '" + text + "'"};
  }
  return value;
}

// Runs one step of a run; any failure becomes a StepError naming the step.
template <typename F>
auto Step(const std::string& step, F&& f) -> decltype(f()) {
  try {
    return f();
  } catch (const StepError&) {
    throw;
  } catch (const std::exception& e) {
    throw StepError{step, e.what()};
  } catch (...) {
    throw StepError{step, "unknown failure"};
  }
}

fs::path ExecutableFolder() {
  std::error_code error;
  const fs::path exe = fs::read_symlink("/proc/self/exe", error);
  return error ? fs::current_path() : exe.parent_path();
}

// The unit's template: beside the executable in templates/, else in the source tree the host
// was built from. Both the export prefix and the unit's own name are tried as file names.
fs::path FindTemplate(const HostUnit& unit) {
  std::vector<fs::path> candidates;
  for (const fs::path& folder :
       {ExecutableFolder() / "templates", fs::path(QZV_SOURCE_DIR) / "host" / "templates"}) {
    candidates.push_back(folder / (std::string(unit.prefix) + ".xlsx"));
    if (unit.unitName != unit.prefix) {
      candidates.push_back(folder / (std::string(unit.unitName) + ".xlsx"));
    }
  }
  for (const auto& path : candidates) {
    if (fs::is_regular_file(path)) return path;
  }
  std::string looked;
  for (const auto& path : candidates) looked += "\n  " + path.string();
  throw Error("no template for " + std::string(unit.prefix) + "; looked for:" + looked +
              "\n(give one with --template)");
}

// The printer's paper for a template's .xlsx paper code; A4 for a paper the printer lacks.
std::string PaperOfTemplate(int xlsxPaperCode) {
  for (const std::string& name : printer::PaperPrinter::PaperNames()) {
    if (printer::PaperPrinter(name, printer::Orientation::kPortrait).xlsxPaperCode() ==
        xlsxPaperCode) {
      return name;
    }
  }
  return "A4";
}

// The host's connection as the library sees it: every call passes to the project's connection,
// and the last failure is kept, so that the host can say why a create failed. The library's
// result text for that names only the table.
class RecordingConnection : public Connection, public db::RowReader {
 public:
  explicit RecordingConnection(Connection& inner) : inner_(inner) {}

  std::string ConnectionString() const override { return inner_.ConnectionString(); }
  void Execute(std::string_view sql, const std::vector<Variant>& params) override {
    Recorded([&] { inner_.Execute(sql, params); });
  }
  RecordSet Select(std::string_view sql, const std::vector<Variant>& params) override {
    return Recorded([&] { return inner_.Select(sql, params); });
  }
  void ReadRows(std::string_view sql, const std::vector<Variant>& params,
                db::RowSink& sink) override {
    Recorded([&] { db::ReadRows(inner_, sql, params, sink); });
  }
  std::vector<ColumnInfo> TableColumns(std::string_view table) override {
    return Recorded([&] { return inner_.TableColumns(table); });
  }
  void BeginTransaction() override {
    Recorded([&] { inner_.BeginTransaction(); });
  }
  void Commit() override {
    Recorded([&] { inner_.Commit(); });
  }

  void ForgetFailure() { lastFailure_.clear(); }
  const std::string& lastFailure() const { return lastFailure_; }

 private:
  template <typename F>
  auto Recorded(F&& f) -> decltype(f()) {
    try {
      return f();
    } catch (const std::exception& e) {
      lastFailure_ = e.what();
      throw;
    }
  }

  Connection& inner_;
  std::string lastFailure_;
};

// Runs a unit's create; its failure text (GBK) is the error, with the database's reason added.
void RunCreate(const HostUnit& unit, RecordingConnection& connection) {
  connection.ForgetFailure();
  const char* result = unit.create(&connection);
  if (result == nullptr || *result == '\0') return;
  std::string message = GbkToUtf8(result);
  if (!connection.lastFailure().empty()) message += " (" + connection.lastFailure() + ")";
  throw Error(message);
}

// Refuses an output that is a folder, or the same file as one of the run's inputs (the same
// device and inode, or the same path once links are resolved): saving would overwrite it.
void CheckOutput(const std::string& out,
                 const std::vector<std::pair<std::string, std::string>>& inputs) {
  struct stat output {};
  const bool exists = ::stat(out.c_str(), &output) == 0;
  if (exists && S_ISDIR(output.st_mode)) throw Error(out + " is a folder, not a file");
  std::error_code error;
  const fs::path resolved = fs::weakly_canonical(fs::absolute(out), error);
  for (const auto& [what, path] : inputs) {
    struct stat input {};
    bool same = exists && ::stat(path.c_str(), &input) == 0 && input.st_dev == output.st_dev &&
                input.st_ino == output.st_ino;
    std::error_code inputError;
    const fs::path resolvedInput = fs::weakly_canonical(fs::absolute(path), inputError);
    same = same || (!error && !inputError && resolvedInput == resolved);
    if (same) {
      throw Error(out + " is " + what + " (" + path +
                  "): saving the report would overwrite it; nothing was touched");
    }
  }
}

int CountRows(Connection& connection, std::string_view table) {
  db::Query query(connection);
  query.SetSQL("SELECT count(*) FROM " + std::string(table));
  query.Open();
  return static_cast<int>(query.Field(0).AsInteger());
}

int RunCommand(const std::vector<std::string>& args) {
  const Arguments arguments(args, {"project", "out", "template", "paper", "dpi", "host-folder"},
                            {"landscape", "portrait"});
  if (arguments.positional().size() != 1) throw UsageError{"run wants one UNIT"};
  const auto project = arguments.Value("project");
  const auto out = arguments.Value("out");
  if (!project) throw UsageError{"run wants --project PROJECT.db"};
  if (!out) throw UsageError{"run wants --out OUT.xlsx"};
  const std::optional<std::string> paperGiven = arguments.Value("paper");
  if (paperGiven) {
    bool paperKnown = false;
    for (const auto& known : printer::PaperPrinter::PaperNames()) {
      paperKnown = paperKnown || EqualIgnoringCase(known, *paperGiven);
    }
    if (!paperKnown) throw UsageError{"unknown paper '" + *paperGiven + "'"};
  }
  const auto dpiText = arguments.Value("dpi");
  const int dpi = dpiText ? ParseCount("dpi", *dpiText, 50, 4800) : 600;
  if (arguments.Flag("landscape") && arguments.Flag("portrait")) {
    throw UsageError{"--landscape and --portrait exclude each other"};
  }

  const std::string name = arguments.positional()[0];
  const HostUnit* unit = FindHostUnit(name);
  if (unit == nullptr) {
    std::fprintf(stderr, "qzv-report: unknown unit '%s' (qzv-report units lists them)\n",
                 name.c_str());
    return 1;
  }
  const std::string label(unit->prefix);
  try {
    std::optional<Progress> progress(std::in_place, label, Progress::StderrIsTerminal());
    // Every file the run reads is known before anything is touched, so that an output that is
    // one of them is refused first.
    const auto givenHostFolder = arguments.Value("host-folder");
    const fs::path hostFolder = givenHostFolder ? fs::path(*givenHostFolder)
                                                : fs::absolute(fs::path(*project)).parent_path();
    const auto givenTemplate = arguments.Value("template");
    const std::string templatePath = Step(
        "template", [&] { return givenTemplate ? *givenTemplate : FindTemplate(*unit).string(); });
    Step("output", [&] {
      CheckOutput(*out, {{"the project database", *project},
                         {"the template", templatePath},
                         {"the report database", (hostFolder / "system" / "BaoBiao.TBL").string()},
                         {"the settings file", (hostFolder / "FBFXGCLQD.ini").string()}});
    });
    progress->Phase("open");
    // The run holds the project for itself from here to the saved file, so that two runs on
    // one project never mix their statements. The lock is declared before the connection: it
    // must outlive it (see ProjectLock).
    std::optional<db::ProjectLock> lock;
    auto projectConnection = Step(
        "open project", [&] { return db::OpenConnection(db::ConnectionTextForFile(*project)); });
    Step("open project", [&] { lock.emplace(*project, kProjectWait); });
    RecordingConnection recording(*projectConnection);
    Connection* connection = &recording;
    // The files a host keeps beside its program (the report database system/BaoBiao.TBL and
    // the settings file FBFXGCLQD.ini) are this host's data: by default they stand beside the
    // project, where `qzv-report sample` writes them, and the program folder stays untouched.
    Step("host folder", [&] { SetHostFolder(hostFolder.string()); });
    // The template is loaded first, so that a missing or broken one fails before the work
    // tables are touched.
    progress->Phase("template");
    sheet::SheetModel model = Step("template", [&] { return sheet::LoadXlsx(templatePath); });
    // The printer is set up as the template's page asks (a wide report's template is
    // landscape), unless the command line says otherwise. The unprintable border is a strip of
    // the paper, 1/6 inch whatever the resolution (100 dots at 600 dpi): --dpi changes how
    // finely the page is measured, not how much it holds.
    const std::string paper = paperGiven ? *paperGiven : PaperOfTemplate(model.page.paperSize);
    const auto orientation = arguments.Flag("landscape")  ? printer::Orientation::kLandscape
                             : arguments.Flag("portrait") ? printer::Orientation::kPortrait
                             : model.page.orientation == sheet::Orientation::kLandscape
                                 ? printer::Orientation::kLandscape
                                 : printer::Orientation::kPortrait;
    const int borderDots = dpi / 6;
    printer::PaperPrinter printer =
        Step("printer", [&] { return printer::PaperPrinter(paper, orientation, dpi, borderDots); });
    // The saved file prints on the paper the report was laid out for.
    model.page.paperSize = printer.xlsxPaperCode();
    model.page.orientation = orientation == printer::Orientation::kLandscape
                                 ? sheet::Orientation::kLandscape
                                 : sheet::Orientation::kPortrait;

    if (!unit->fillingUnit.empty()) {
      const HostUnit* filling = FindHostUnit(unit->fillingUnit);
      const std::string of = " of " + std::string(filling->prefix);
      progress->Phase("create" + of);
      Step("create" + of, [&] { RunCreate(*filling, recording); });
      progress->Phase("refresh" + of);
      Step("refresh" + of, [&] { filling->refresh(connection); });
    }
    progress->Phase("create");
    Step("create", [&] { RunCreate(*unit, recording); });
    progress->Phase("refresh");
    Step("refresh", [&] { unit->refresh(connection); });

    const std::size_t templateRows = model.rows.size();
    sheet::MemorySheet sheet(std::move(model));

    progress->Phase("report");
    Step("report", [&] { unit->report(connection, &sheet, &printer); });

    const int rows = Step("count rows", [&] {
      return unit->workTable.empty()
                 ? static_cast<int>(sheet.model().rows.size()) - static_cast<int>(templateRows)
                 : CountRows(*projectConnection, unit->workTable);
    });
    progress->Phase("save");
    Step("save", [&] {
      const fs::path file(*out);
      if (file.has_parent_path()) fs::create_directories(file.parent_path());
      sheet::SaveXlsx(sheet.model(), *out);
    });
    const int pages = static_cast<int>(sheet.model().pageBreaks.size()) + 1;
    const bool hidden = !sheet.model().visible;
    progress.reset();  // clears the progress line before the result line
    std::printf("%s: %d %s, %d page%s -> %s%s\n", label.c_str(), rows,
                unit->workTable.empty() ? "sheet rows" : "rows", pages, pages == 1 ? "" : "s",
                out->c_str(), hidden ? " (sheet hidden: the report has no rows)" : "");
    return 0;
  } catch (const StepError& e) {
    // The library's messages often begin with the unit's name already.
    std::string_view message = e.message;
    if (message.starts_with(label + ": ")) message.remove_prefix(label.size() + 2);
    std::fprintf(stderr, "qzv-report: %s: %s failed: %.*s\n", label.c_str(), e.step.c_str(),
                 static_cast<int>(message.size()), message.data());
    return 1;
  }
}

int SampleCommand(const std::vector<std::string>& args) {
  const Arguments arguments(args, {"norm-lines"}, {});
  if (arguments.positional().size() != 1) throw UsageError{"sample wants one PROJECT.db"};
  const std::string path = arguments.positional()[0];
  sample::SampleOptions options;
  if (const auto n = arguments.Value("norm-lines")) {
    options.normLines = ParseCount("norm-lines", *n, 0, 10'000'000);
  }
  try {
    Progress progress("sample", Progress::StderrIsTerminal());
    progress.Phase("writing");
    sample::WriteSampleProjectFile(path, options);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "qzv-report: sample: writing %s failed: %s\n", path.c_str(), e.what());
    return 1;
  }
  std::printf("%s: sample project with %d norm lines; report database %s\n", path.c_str(),
              options.normLines, sample::ReportDatabasePathBeside(path).c_str());
  return 0;
}

int UnitsCommand(const std::vector<std::string>& args) {
  const Arguments arguments(args, {}, {});
  if (!arguments.positional().empty()) throw UsageError{"units takes no arguments"};
  for (const auto& unit : HostUnits()) {
    const BuiltState built = ProbeBuilt(unit);
    // The units without a work table of their own have nothing to refresh.
    const bool ownTable = !unit.workTable.empty() && unit.fillingUnit.empty();
    const char* state = built.report                ? (built.refresh ? "built" : "report only")
                        : built.refresh && ownTable ? "refresh only"
                                                    : "not built";
    std::printf("%-24.*s %-12s %.*s\n", static_cast<int>(unit.prefix.size()), unit.prefix.data(),
                state, static_cast<int>(unit.reportName.size()), unit.reportName.data());
  }
  return 0;
}

int Main(const std::vector<std::string>& args) {
  try {
    if (args.empty()) throw UsageError{"no command"};
    const std::string& command = args[0];
    const std::vector<std::string> rest(args.begin() + 1, args.end());
    if (command == "--help" || command == "-h" || command == "help") {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (command == "run") return RunCommand(rest);
    if (command == "sample") return SampleCommand(rest);
    if (command == "units") return UnitsCommand(rest);
    throw UsageError{"unknown command '" + command + "'"};
  } catch (const UsageError& e) {
    std::fprintf(stderr, "qzv-report: %s\n%s", e.message.c_str(), kUsage);
    return 2;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "qzv-report: %s\n", e.what());
    return 1;
  }
}

}  // namespace
}  // namespace qzv::host

int main(int argc, char** argv) {
  return qzv::host::Main(std::vector<std::string>(argv + 1, argv + argc));
}
