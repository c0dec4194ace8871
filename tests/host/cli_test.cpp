// The command-line host, run as a program: exit status, messages and the files it writes.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/db/project_lock.h"
#include "platform/db/sqlite_connection.h"
#include "platform/sheet/xlsx.h"
#include "testing/temp_folder.h"

namespace {

using qzv::testing::ReadBytes;
using qzv::testing::TempFolder;
using ::testing::HasSubstr;
using ::testing::MatchesRegex;
using ::testing::Not;
using ::testing::StartsWith;

// What one run of the host left behind. The status stays -1 if the program did not end by exiting,
// for instance when a signal killed it, so it can't be mistaken for one of the host's own
// statuses.
struct Outcome {
  int status = -1;
  std::string out, err;
};

// Runs qzv-report with the arguments (each quoted for the shell).
Outcome RunHost(const TempFolder& folder, const std::vector<std::string>& args) {
  // The command goes through a shell. Single quotes keep blanks and most special characters in an
  // argument intact, but an argument must not contain a single quote itself, and the folder's
  // path, which stands unquoted in the redirections, must not contain blanks.
  std::string command = std::string(QZV_BINARY_DIR) + "/qzv-report";
  for (const auto& arg : args) command += " '" + arg + "'";
  // Both files are overwritten by the next run in the same folder. The texts are copied into the
  // Outcome, so an earlier Outcome stays valid.
  command += " >" + folder.File("stdout") + " 2>" + folder.File("stderr");
  const int raw = std::system(command.c_str());
  Outcome outcome;
  // std::system returns a wait status, not the exit code, so the code has to be taken out with the
  // macros.
  outcome.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  outcome.out = ReadBytes(folder.File("stdout"));
  outcome.err = ReadBytes(folder.File("stderr"));
  return outcome;
}

// Status 2 is kept for a command line that can't be understood; a run that was understood but
// failed gives 1, as the tests below expect. The usage text belongs on stderr, and stdout must
// stay empty.
TEST(Cli, BadCommandLineGivesUsageAndStatus2) {
  TempFolder folder;
  // The cases cover a missing or unknown command, a missing or extra unit, missing paths, an
  // unknown paper, a dpi that is no number or has no value, a value given to a flag, an unknown
  // option, an option given twice and a negative count. No project is prepared, so status 2 also
  // shows that the arguments are judged before the project is opened.
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"frobnicate"},
      {"run"},
      {"run", "CTJJ_YSB1", "--project", "p.db"},
      {"run", "CTJJ_YSB1", "--out", "o.xlsx"},
      {"run", "CTJJ_YSB1", "CTJJ_YSB2", "--project", "p.db", "--out", "o.xlsx"},
      {"run", "CTJJ_YSB1", "--project", "p.db", "--out", "o.xlsx", "--paper", "A5"},
      {"run", "CTJJ_YSB1", "--project", "p.db", "--out", "o.xlsx", "--dpi", "many"},
      {"run", "CTJJ_YSB1", "--project", "p.db", "--out", "o.xlsx", "--dpi"},
      {"run", "CTJJ_YSB1", "--project", "p.db", "--out", "o.xlsx", "--landscape=yes"},
      {"run", "CTJJ_YSB1", "--project", "p.db", "--out", "o.xlsx", "--colour"},
      {"run", "CTJJ_YSB1", "--project", "p.db", "--project", "q.db", "--out", "o.xlsx"},
      {"sample"},
      {"sample", "p.db", "--norm-lines", "-1"},
      {"units", "extra"},
  };
  for (const auto& args : cases) {
    std::string text;
    for (const auto& a : args) text += a + " ";
    SCOPED_TRACE(text);
    const Outcome outcome = RunHost(folder, args);
    EXPECT_EQ(outcome.status, 2);
    EXPECT_THAT(outcome.err, HasSubstr("usage:"));
    EXPECT_EQ(outcome.out, "");
  }
}

// The project p.db is not created here either, so the message shows that the unit's name is
// checked before the project is opened.
TEST(Cli, UnknownUnitFailsNamingIt) {
  TempFolder folder;
  const Outcome outcome =
      RunHost(folder, {"run", "NO_SUCH_UNIT", "--project", "p.db", "--out", folder.File("o.xlsx")});
  EXPECT_EQ(outcome.status, 1);
  EXPECT_THAT(outcome.err, HasSubstr("unknown unit 'NO_SUCH_UNIT'"));
}

// Walks through the steps of a run and makes each fail in turn. The message has a fixed form:
// program, unit, step, then the reason.
TEST(Cli, FailingStepIsNamedWithTheUnit) {
  TempFolder folder;
  ASSERT_EQ(RunHost(folder, {"sample", folder.File("p.db")}).status, 0);
  qzv::testing::WriteBytes(folder.File("broken.xlsx"), "not a zip file");
  // Copies of the project that fail at create (a view holds the work table's name), at refresh
  // (no bill) and at report (no project information).
  auto damaged = [&](const std::string& name, const std::string& sql) {
    const std::string path = folder.File(name);
    qzv::testing::WriteBytes(path, ReadBytes(folder.File("p.db")));
    qzv::db::OpenConnection(qzv::db::ConnectionTextForFile(path))->Execute(sql);
    return path;
  };
  const std::string noCreate = damaged("view.db", "CREATE VIEW P_CTJJ_YSB1 AS SELECT 1 AS x");
  const std::string noBill = damaged("nobill.db", "DROP TABLE QD");
  const std::string noInfo = damaged("noinfo.db", "DROP TABLE jbxx");
  // The cast keeps the bytes as they are and marks them as text. The first byte, B9, can only
  // continue a UTF-8 sequence and not begin one, so the value is not valid UTF-8.
  const std::string gbk = damaged("gbk.db", "UPDATE QD SET xmmc = CAST(X'B9A4B3CC' AS TEXT)");
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  // The save case puts its output below folder.File("stdout"), which is the plain file RunHost
  // redirects into. No folder can be made under a file, so the layout succeeds and the save fails.
  const std::vector<Case> cases = {
      {{"run", "CTJJ_YSB1", "--project", folder.File("missing.db"), "--out", folder.File("o.xlsx")},
       "qzv-report: CTJJ_YSB1: open project failed: "},
      {{"run", "CTJJ_YSB1", "--project", folder.File("p.db"), "--out", folder.File("o.xlsx"),
        "--template", folder.File("broken.xlsx")},
       "qzv-report: CTJJ_YSB1: template failed: "},
      {{"run", "CTJJ_YSB1", "--project", folder.File("p.db"), "--out", folder.File("o.xlsx"),
        "--template", folder.File("missing.xlsx")},
       "qzv-report: CTJJ_YSB1: template failed: "},
      {{"run", "CTJJ_YSB1", "--project", folder.File("p.db"), "--out",
        folder.File("stdout") + "/o.xlsx"},
       "qzv-report: CTJJ_YSB1: save failed: "},
      {{"run", "CTJJ_YSB1", "--project", folder.File("p.db"), "--out", folder.File("o.xlsx"),
        "--template", folder.path()},
       "qzv-report: CTJJ_YSB1: template failed: " + folder.path() + ": is a folder, not a file\n"},
      // The library's result text names the table; the host adds the database's reason.
      {{"run", "CTJJ_YSB1", "--project", noCreate, "--out", folder.File("o.xlsx")},
       "qzv-report: CTJJ_YSB1: create failed: 无法创建报表数据表：P_CTJJ_YSB1 (view P_CTJJ_YSB1 "
       "already exists"},
      {{"run", "CTJJ_YSB1", "--project", noBill, "--out", folder.File("o.xlsx")},
       "qzv-report: CTJJ_YSB1: refresh failed: no such table: QD"},
      {{"run", "CTJJ_YSB1", "--project", noInfo, "--out", folder.File("o.xlsx")},
       "qzv-report: CTJJ_YSB1: report failed: no such table: jbxx"},
      {{"run", "CTJJ_YSB1", "--project", gbk, "--out", folder.File("o.xlsx")},
       "qzv-report: CTJJ_YSB1: refresh failed: The text in field 'xmmc' of table 'QD', record 1, "
       "is not valid UTF-8"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    const Outcome outcome = RunHost(folder, c.args);
    EXPECT_EQ(outcome.status, 1);
    // Compares the beginning alone, because the wording after it comes in part from the database
    // or the file system.
    EXPECT_THAT(outcome.err, StartsWith(c.message));
    EXPECT_EQ(outcome.out, "");
  }
}

// An output that is one of the run's inputs, by any name, or a folder is refused before
// anything is touched: the project, the template and the report database stay as they were.
TEST(Cli, AnOutputThatIsAnInputOrAFolderIsRefusedBeforeAnythingIsTouched) {
  TempFolder folder;
  ASSERT_EQ(RunHost(folder, {"sample", folder.File("p.db")}).status, 0);
  const std::string project = folder.File("p.db");
  // The sample command writes this file into a system folder beside the project, and a run counts
  // it among its inputs.
  const std::string reportDatabase = folder.File("system/BaoBiao.TBL");
  const std::string templateCopy = folder.File("t.xlsx");
  // Works on a copy, since this path is also passed as the output and the template in the source
  // tree must not be put at risk.
  qzv::testing::WriteBytes(
      templateCopy, ReadBytes(std::string(QZV_SOURCE_DIR) + "/host/templates/CTJJ_YSB1.xlsx"));
  qzv::testing::WriteBytes(folder.File("FBFXGCLQD.ini"), "[x]\nDWQZ=1\n");
  // A symbolic link can be resolved to the project's path, but a hard link is a second name of
  // equal rank. It can be recognised by the identity of the file, not by comparing paths.
  std::filesystem::create_symlink(project, folder.File("link.xlsx"));
  std::filesystem::create_hard_link(project, folder.File("hard.xlsx"));
  std::filesystem::create_directories(folder.File("folder.xlsx"));
  // The folder has to exist for "sub/../p.db" to lead back to the project.
  std::filesystem::create_directories(folder.File("sub"));
  const std::vector<std::string> inputs = {project, reportDatabase, templateCopy,
                                           folder.File("FBFXGCLQD.ini")};
  std::vector<std::string> before;
  // Taken after all the inputs are in place and before the first run, as the state each case must
  // leave behind.
  for (const auto& input : inputs) before.push_back(ReadBytes(input));
  struct Case {
    std::string out;
    std::string says;
  };
  const Case cases[] = {
      {project, "is the project database"},
      {folder.File("sub/../p.db"), "is the project database"},
      {folder.File("link.xlsx"), "is the project database"},
      {folder.File("hard.xlsx"), "is the project database"},
      {reportDatabase, "is the report database"},
      {templateCopy, "is the template"},
      {folder.File("FBFXGCLQD.ini"), "is the settings file"},
      {folder.File("folder.xlsx"), "is a folder, not a file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.out);
    // The message must repeat the output as it was typed, "sub/../p.db" for example, and not the
    // path it resolves to.
    const Outcome outcome = RunHost(folder, {"run", "GB_FBFXGCLQDJJB_HFB", "--project", project,
                                             "--out", c.out, "--template", templateCopy});
    EXPECT_EQ(outcome.status, 1);
    EXPECT_THAT(outcome.err, StartsWith("qzv-report: GB_FBFXGCLQDJJB_HFB: output failed: " + c.out +
                                        " " + c.says));
    // Compared after every case, not once at the end, so that the trace names the case that
    // changed a file.
    for (std::size_t i = 0; i < inputs.size(); ++i) {
      EXPECT_EQ(ReadBytes(inputs[i]), before[i]) << inputs[i];
    }
  }
  // Comparing the project's bytes would not notice a link that had been replaced by a new file, so
  // the link itself is checked as well.
  EXPECT_TRUE(std::filesystem::is_symlink(folder.File("link.xlsx")));
}

// Runs on one project at the same time take turns: each lays out the rows of one refresh,
// never the rows of two mixed.
TEST(Cli, RunsOnOneProjectAtTheSameTimeTakeTurns) {
  TempFolder folder;
  ASSERT_EQ(RunHost(folder, {"sample", folder.File("p.db")}).status, 0);
  // Six runs at once, repeated five times, because whether runs collide depends on timing and a
  // single round could pass by luck.
  const int runs = 6;
  for (int round = 0; round < 5; ++round) {
    SCOPED_TRACE(round);
    std::string command;
    for (int k = 0; k < runs; ++k) {
      const std::string n = std::to_string(k);
      // Each run gets its own output, stdout and stderr file, so the project is what they share.
      // The & puts each run in the background of one shell.
      command += std::string(QZV_BINARY_DIR) + "/qzv-report run CTJJ_YSB1 --project '" +
                 folder.File("p.db") + "' --out '" + folder.File("o" + n + ".xlsx") + "' >'" +
                 folder.File("out" + n) + "' 2>'" + folder.File("err" + n) + "' & ";
    }
    // A plain wait returns 0 whatever the runs returned, so this shows no more than that the shell
    // did its work. Whether each run succeeded is read from its own output below.
    ASSERT_EQ(std::system((command + "wait").c_str()), 0);
    for (int k = 0; k < runs; ++k) {
      const std::string n = std::to_string(k);
      // 120 is the number of rows the sample project gives by default. Rows lost to or added by
      // another run's refresh would change the count, and a failed run would leave no such line.
      EXPECT_THAT(ReadBytes(folder.File("out" + n)), StartsWith("CTJJ_YSB1: 120 rows, "))
          << k << ": " << ReadBytes(folder.File("err" + n));
    }
  }
}

// A run waits for the run that holds the project, a bounded time; then it fails saying the
// project is in use, and leaves it as it was.
TEST(Cli, ARunWaitsForTheProjectAndThenSaysItIsInUse) {
  TempFolder folder;
  ASSERT_EQ(RunHost(folder, {"sample", folder.File("p.db")}).status, 0);
  const std::string project = folder.File("p.db");
  const std::vector<std::string> run = {"run",   "CTJJ_YSB1", "--project",
                                        project, "--out",     folder.File("o.xlsx")};
  {
    // A waiting time of zero takes the lock at once or fails. It is held through a pointer so that
    // the thread can let go of it before the block ends.
    auto held = std::make_unique<qzv::db::ProjectLock>(project, std::chrono::milliseconds(0));
    // Frees the project after one second, while the host is already waiting. The run can succeed
    // only if the host waits at least that long.
    std::thread release([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(1000));
      held.reset();
    });
    const Outcome outcome = RunHost(folder, run);
    // Must come before the end of the block: the thread uses held by reference, and destroying a
    // std::thread that has not been joined ends the program.
    release.join();
    EXPECT_EQ(outcome.status, 0) << outcome.err;
  }
  // Read after the first run, which refreshed the project and so changed it.
  const std::string before = ReadBytes(project);
  // Held to the end of the test, so the second run can't get the project however long it waits.
  qzv::db::ProjectLock held(project, std::chrono::milliseconds(0));
  const Outcome outcome = RunHost(folder, run);
  EXPECT_EQ(outcome.status, 1);
  EXPECT_THAT(outcome.err, StartsWith("qzv-report: CTJJ_YSB1: open project failed: The project \"" +
                                      project + "\" is in use by another run"));
  EXPECT_EQ(ReadBytes(project), before);
}

// A project the user may only read: the create's result text names the table, and the host
// adds the reason.
TEST(Cli, AReadOnlyProjectSaysWhyTheCreateFailed) {
  TempFolder folder;
  ASSERT_EQ(RunHost(folder, {"sample", folder.File("p.db")}).status, 0);
  // Lets other users enter and read the folder but not write to it. The owner keeps full rights,
  // so that the folder can still be removed afterwards.
  std::filesystem::permissions(
      folder.path(), std::filesystem::perms::owner_all | std::filesystem::perms::group_read |
                         std::filesystem::perms::group_exec | std::filesystem::perms::others_read |
                         std::filesystem::perms::others_exec);
  std::filesystem::permissions(folder.File("p.db"), std::filesystem::perms::owner_read |
                                                        std::filesystem::perms::group_read |
                                                        std::filesystem::perms::others_read);
  // Write permission means nothing to root: the host then runs as nobody.
  std::string command;
  // RunHost has no place for a prefix like this one, which is why the command is put together by
  // hand here.
  if (::geteuid() == 0) command = "setpriv --reuid=65534 --regid=65534 --clear-groups ";
  // The output folder does not exist, but the run is to fail at the create, before it saves.
  // stderr is joined to stdout because popen hands over stdout alone.
  command += std::string(QZV_BINARY_DIR) + "/qzv-report run CTJJ_YSB1 --project '" +
             folder.File("p.db") + "' --out /nonexistent/o.xlsx 2>&1";
  std::string output;
  // If the pipe can't be opened, output stays empty and the comparison at the end fails.
  if (FILE* pipe = ::popen(command.c_str(), "r")) {
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
      output.append(buffer, n);
    }
    // pclose returns the wait status of the command, which is other than zero when the host fails.
    EXPECT_NE(::pclose(pipe), 0);
  }
  EXPECT_THAT(output, StartsWith("qzv-report: CTJJ_YSB1: create failed: 无法创建报表数据表："
                                 "P_CTJJ_YSB1 (attempt to write a readonly database"));
}

TEST(Cli, RunLaysOutTheReportAndSavesIt) {
  TempFolder folder;
  ASSERT_EQ(RunHost(folder, {"sample", folder.File("p.db")}).status, 0);
  // The reports folder does not exist yet, so the host has to create it.
  const std::string out = folder.File("reports/CTJJ_YSB1.xlsx");
  const Outcome outcome =
      RunHost(folder, {"run", "CTJJ_YSB1", "--project", folder.File("p.db"), "--out", out});
  ASSERT_EQ(outcome.status, 0) << outcome.err;
  // stderr is no terminal: no progress line (sanitizer builds may add their summary there).
  EXPECT_THAT(outcome.err, Not(HasSubstr("\r")));

  const auto model = qzv::sheet::LoadXlsx(out);
  // Breaks lie between pages, so n breaks make n + 1 pages.
  const int pages = static_cast<int>(model.pageBreaks.size()) + 1;
  EXPECT_GT(pages, 1);
  EXPECT_EQ(outcome.out,
            "CTJJ_YSB1: 120 rows, " + std::to_string(pages) + " pages -> " + out + "\n");
  EXPECT_EQ(model.page.paperSize, 9);  // A4

  // The paper and orientation asked for are the ones the report was laid out for and saved with.
  const Outcome landscape = RunHost(folder, {"run", "ctjj_ysb1", "--project", folder.File("p.db"),
                                             "--out", out, "--paper", "letter", "--landscape"});
  ASSERT_EQ(landscape.status, 0) << landscape.err;
  const auto wide = qzv::sheet::LoadXlsx(out);
  EXPECT_EQ(wide.page.paperSize, 1);
  EXPECT_EQ(wide.page.orientation, qzv::sheet::Orientation::kLandscape);
  // A Letter page on its side is 8.5 inches high against about 11.7 for upright A4, so the same
  // 120 rows need more pages.
  EXPECT_GT(wide.pageBreaks.size(), model.pageBreaks.size());
}

// The printer's resolution measures the same paper more or less finely: the pages hold the same
// rows at every --dpi.
TEST(Cli, ResolutionLeavesThePagesAsTheyAre) {
  TempFolder folder;
  ASSERT_EQ(RunHost(folder, {"sample", folder.File("p.db")}).status, 0);
  // Uses EXPECT, as an ASSERT can't be used in a function that returns a value. Each resolution
  // writes its own file.
  auto breaksAt = [&](const std::string& dpi) {
    const std::string out = folder.File("dpi" + dpi + ".xlsx");
    const Outcome outcome = RunHost(
        folder, {"run", "CTJJ_YSB1", "--project", folder.File("p.db"), "--out", out, "--dpi", dpi});
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    return qzv::sheet::LoadXlsx(out).pageBreaks;
  };
  const std::vector<int> breaks = breaksAt("600");
  // Without a break in the report, the comparison below would match empty lists and prove nothing.
  ASSERT_FALSE(breaks.empty());
  for (const char* dpi : {"300", "1200"}) {
    SCOPED_TRACE(dpi);
    EXPECT_EQ(breaksAt(dpi), breaks);
  }
}

TEST(Cli, PaperAndOrientationComeFromTheTemplateUnlessGiven) {
  TempFolder folder;
  ASSERT_EQ(RunHost(folder, {"sample", folder.File("p.db"), "--norm-lines", "30"}).status, 0);
  // Starts from the host's own template and changes just the two page settings, so any difference
  // in the result comes from them.
  const std::string landscapeTemplate = folder.File("wide.xlsx");
  {
    qzv::sheet::SheetModel model =
        qzv::sheet::LoadXlsx(std::string(QZV_SOURCE_DIR) + "/host/templates/CTJJ_YSB1.xlsx");
    model.page.orientation = qzv::sheet::Orientation::kLandscape;
    model.page.paperSize = 8;  // A3
    qzv::sheet::SaveXlsx(model, landscapeTemplate);
  }
  struct Case {
    std::vector<std::string> options;
    qzv::sheet::Orientation orientation;
    int paperSize;
  };
  // Each setting falls back to the template by itself: --portrait alone keeps A3 (8), and --paper
  // A4 alone (9) keeps landscape.
  const Case cases[] = {
      {{}, qzv::sheet::Orientation::kLandscape, 8},
      {{"--portrait"}, qzv::sheet::Orientation::kPortrait, 8},
      {{"--paper", "A4"}, qzv::sheet::Orientation::kLandscape, 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.options));
    const std::string out = folder.File("o.xlsx");
    std::vector<std::string> args = {"run",   "CTJJ_YSB1", "--project",  folder.File("p.db"),
                                     "--out", out,         "--template", landscapeTemplate};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const Outcome outcome = RunHost(folder, args);
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    const qzv::sheet::SheetModel saved = qzv::sheet::LoadXlsx(out);
    EXPECT_EQ(saved.page.orientation, c.orientation);
    EXPECT_EQ(saved.page.paperSize, c.paperSize);
  }
  // The two orientations exclude each other, so giving both is a usage error with status 2, not a
  // case of the last one winning.
  EXPECT_EQ(RunHost(folder, {"run", "CTJJ_YSB1", "--project", folder.File("p.db"), "--out",
                             folder.File("x.xlsx"), "--portrait", "--landscape"})
                .status,
            2);
}

// A report without rows is a success, not a failure: the status is 0, the file is written, and the
// summary says that the sheet is hidden. It still counts as one page, with "page" in the singular.
TEST(Cli, HiddenSheetIsSavedAndSaid) {
  TempFolder folder;
  ASSERT_EQ(RunHost(folder, {"sample", folder.File("p.db"), "--norm-lines", "0"}).status, 0);
  const std::string out = folder.File("o.xlsx");
  const Outcome outcome =
      RunHost(folder, {"run", "CTJJ_YSB1", "--project", folder.File("p.db"), "--out", out});
  ASSERT_EQ(outcome.status, 0) << outcome.err;
  EXPECT_EQ(outcome.out,
            "CTJJ_YSB1: 0 rows, 1 page -> " + out + " (sheet hidden: the report has no rows)\n");
  EXPECT_NO_THROW(qzv::sheet::LoadXlsx(out));
}

TEST(Cli, SampleWritesTheProjectAndTheReportDatabase) {
  TempFolder folder;
  // The folder a does not exist beforehand, so sample has to create it. The count is joined to its
  // option with an equals sign here, where other tests give it as a separate argument.
  const Outcome outcome = RunHost(folder, {"sample", folder.File("a/p.db"), "--norm-lines=40"});
  ASSERT_EQ(outcome.status, 0) << outcome.err;
  EXPECT_THAT(outcome.out, HasSubstr("40 norm lines"));
  EXPECT_FALSE(ReadBytes(folder.File("a/p.db")).empty());
  EXPECT_FALSE(ReadBytes(folder.File("a/system/BaoBiao.TBL")).empty());
}

TEST(Cli, UnitsListsEveryUnitWithItsState) {
  TempFolder folder;
  const Outcome outcome = RunHost(folder, {"units"});
  ASSERT_EQ(outcome.status, 0) << outcome.err;
  std::istringstream lines(outcome.out);
  std::vector<std::string> all;
  for (std::string line; std::getline(lines, line);) all.push_back(line);
  // Must stop the test on a wrong count, because all[10] is read below. The 22 lines match the 22
  // units in the list of AllUnits.
  ASSERT_EQ(all.size(), 22u);
  EXPECT_THAT(all.front(), MatchesRegex("CTJJ_YSB1 +built +.+"));
  // Index 10 is the eleventh unit in export order. The host lists it by its export prefix in
  // capitals, not by the unit name, which ends in small letters.
  EXPECT_THAT(all[10], StartsWith("GB_FBFXGCLZHDJJSB_BHMC "));
  EXPECT_THAT(all.back(), StartsWith("OT_WJJCHZB "));
  for (const auto& line : all) {
    // The first field allows capitals, digits and underscores alone, then one of four states, then
    // at least one character of further text.
    EXPECT_THAT(line, MatchesRegex("[A-Z0-9_]+ +(built|not built|refresh only|report only) +.+"));
  }
}

// The price-difference table lays out the work table of the price table, so the host runs the
// price table's create and refresh first.
TEST(Cli, PriceDifferenceTableFillsThePriceTableFirst) {
  TempFolder folder;
  ASSERT_EQ(RunHost(folder, {"sample", folder.File("p.db")}).status, 0);
  // A template of the price-difference table's shape: heading rows 1 to 5 (captions in row 5),
  // data-format row 6.
  qzv::sheet::SheetModel model;
  // Six rows of nine cells are the whole template. A height of 300 twips is 15 points, at 20 twips
  // to the point.
  model.rows.resize(6);
  for (auto& row : model.rows) {
    row.cells.resize(9);
    row.heightTwips = 300;
  }
  // Row index 4 is row 5, the caption row.
  for (auto& cell : model.rows[4].cells) cell.value = std::string("列");
  qzv::sheet::SaveXlsx(model, folder.File("t.xlsx"));
  const Outcome outcome =
      RunHost(folder, {"run", "GB_ZYCLTJB_HZJC", "--project", folder.File("p.db"), "--out",
                       folder.File("o.xlsx"), "--template", folder.File("t.xlsx")});
  auto connection = qzv::db::OpenConnection(qzv::db::ConnectionTextForFile(folder.File("p.db")));
  // Checked whether the run succeeded or not: the price table's work table has to exist in the
  // project even if a later step failed.
  EXPECT_NO_THROW(connection->TableColumns("GB_ZYCLJGB_HZJC")) << outcome.err;
  // Both outcomes are accepted. After a success the rows are counted; after a failure the message
  // must name the unit that was asked for, not the price table that was filled on its behalf.
  if (outcome.status == 0) {
    const auto rows = connection->Select("SELECT count(*) FROM GB_ZYCLJGB_HZJC").rows;
    const auto materials =
        connection->Select("SELECT count(*) FROM rcjhz WHERE (SCBZ=1) AND (ZCBZ=1)").rows;
    // The work table holds one row for each rcjhz record with both SCBZ and ZCBZ equal to 1, so
    // the two counts must agree.
    EXPECT_EQ(rows.at(0).at(0), materials.at(0).at(0));
  } else {
    EXPECT_THAT(outcome.err, StartsWith("qzv-report: GB_ZYCLTJB_HZJC: "));
  }
}

}  // namespace
