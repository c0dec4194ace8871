#include "platform/db/project_lock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "db_fixture.h"

namespace qzv::db {
namespace {

using namespace std::chrono_literals;
using ProjectLockTest = DbTest;

// One holder at a time; the lock leaves SQLite's own locking alone, for connections of this
// process and of others alike.
TEST_F(ProjectLockTest, OneHolderAtATimeAndTheDatabaseWorksUnderIt) {
  auto held = std::make_unique<ProjectLock>(path_, 0ms);
  try {
    ProjectLock second(path_, 200ms);
    ADD_FAILURE() << "taken twice";
  } catch (const Error& e) {
    EXPECT_NE(std::string(e.what()).find("\"" + path_ + "\" is in use by another run"),
              std::string::npos)
        << e.what();
  }
  db().Execute("CREATE TABLE t (a Integer)");
  db().BeginTransaction();
  db().Execute("INSERT INTO t (a) VALUES (1)");
  db().Commit();
  auto other = OpenConnection(ConnectionTextForFile(path_));
  other->Execute("INSERT INTO t (a) VALUES (2)");
  EXPECT_EQ(db().Select("SELECT count(*) FROM t").rows.at(0).at(0).AsInteger(), 2);

  held.reset();
  EXPECT_NO_THROW(ProjectLock(path_, 0ms));
  EXPECT_THROW(ProjectLock(path_ + ".missing", 0ms), Error);
}

}  // namespace
}  // namespace qzv::db
