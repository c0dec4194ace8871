/*
 * Checks that qzv::Error hands its message back unchanged through what().
 */
#include <gtest/gtest.h>
#include <qzv/qzv.h>
TEST(Smoke, ErrorCarriesMessage) { EXPECT_STREQ(qzv::Error("x").what(), "x"); }
