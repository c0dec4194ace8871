// A fresh project database file per test.
#ifndef QZV_TESTS_DB_DB_FIXTURE_H_
#define QZV_TESTS_DB_DB_FIXTURE_H_

#include <gtest/gtest.h>
#include <qzv/qzv.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>

#include "platform/db/sqlite_connection.h"

namespace qzv::db {

class DbTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    path_ = ::testing::TempDir() + "qzv_db_" + info->test_suite_name() + "_" + info->name() + "_" +
            std::to_string(getpid()) + ".db";
    std::remove(path_.c_str());
    db_ = OpenConnection(ConnectionTextForFile(path_), true);
  }
  void TearDown() override {
    db_.reset();
    std::remove(path_.c_str());
  }
  // Reopens the file, as a later call of the host would see it.
  void Reopen() {
    db_.reset();
    db_ = OpenConnection(ConnectionTextForFile(path_));
  }
  Connection& db() { return *db_; }

  std::string path_;
  std::unique_ptr<Connection> db_;
};

}  // namespace qzv::db

#endif  // QZV_TESTS_DB_DB_FIXTURE_H_
