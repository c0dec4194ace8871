/*
 * Checks the conversion between UTF-8 and GBK by exact bytes, round trips and inputs that must
 * fail, and that GbkConstant keeps each converted text at a fixed address.
 */
#include "common/gbk.h"

#include <gtest/gtest.h>
#include <qzv/qzv.h>

namespace qzv {
namespace {

TEST(Gbk, CreateFailureTextHasItsCodePage936Bytes) {
  EXPECT_EQ(Utf8ToGbk("无法创建报表数据表："),
            "\xCE\xDE\xB7\xA8\xB4\xB4\xBD\xA8\xB1\xA8\xB1\xED\xCA\xFD\xBE\xDD\xB1\xED\xA3\xBA");
  EXPECT_EQ(Utf8ToGbk("P_CTJJ_YSB1\t\r\n"), "P_CTJJ_YSB1\t\r\n");
}

TEST(Gbk, RoundTripKeepsTheText) {
  for (const char* text : {"", "工程名称：某住宅楼", "清单合价取整", "第1页 共12页", "m3 元/m2"}) {
    EXPECT_EQ(GbkToUtf8(Utf8ToGbk(text)), text);
  }
}

TEST(Gbk, TextOutsideTheCodePageIsAnError) {
  EXPECT_THROW(Utf8ToGbk("\xF0\x9F\x98\x80"), Error);  // an emoji
  EXPECT_THROW(Utf8ToGbk("\xE5\xB7"), Error);          // cut-off UTF-8
  EXPECT_THROW(GbkToUtf8("\xCE"), Error);              // half a GBK character
}

TEST(Gbk, ConstantIsConvertedOnceAndStaysInPlace) {
  const char* first = GbkConstant("无法创建报表数据表：P_CTJJ_YSB1");
  // A container that moves its strings as it grows would give itself away here: after a thousand
  // more entries the first text must still have its old pointer.
  for (int i = 0; i < 1000; ++i) GbkConstant("filler " + std::to_string(i));
  EXPECT_EQ(GbkConstant("无法创建报表数据表：P_CTJJ_YSB1"), first);
  EXPECT_EQ(std::string(first), Utf8ToGbk("无法创建报表数据表：P_CTJJ_YSB1"));
  EXPECT_STREQ(GbkConstant(""), "");
}

}  // namespace
}  // namespace qzv
