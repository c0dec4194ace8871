// The dynamic symbols of the built library: exactly the 90 entry points in C linkage, the public
// interface types visible, the library's internals hidden.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The environment variable wins over the compiled-in macro of the same name, so the test can be
// pointed at another build tree. A variable that is set but empty counts as unset.
std::string LibraryPath() {
  const char* dir = std::getenv("QZV_BINARY_DIR");
  return std::string(dir != nullptr && *dir != '\0' ? dir : QZV_BINARY_DIR) + "/libQZV_YS_CTJJ.so";
}

struct Symbol {
  char type;
  std::string name;
};

// The defined dynamic symbols as nm lists them ("ADDRESS TYPE NAME").
std::vector<Symbol> DefinedDynamicSymbols() {
  // The quotes keep a path with blanks in one piece. Sending stderr into the pipe puts nm's own
  // error text into the failure message below.
  const std::string command = "nm -D --defined-only '" + LibraryPath() + "' 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  // This failure does not end the function, which has to return a value. A null pipe skips the
  // read loop, leaves the status at -1 and gives an empty list.
  if (pipe == nullptr) ADD_FAILURE() << "cannot run: " << command;
  std::string output;
  char buffer[4096];
  std::size_t n;
  while (pipe != nullptr && (n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
    output.append(buffer, n);
  const int status = pipe != nullptr ? pclose(pipe) : -1;
  EXPECT_EQ(status, 0) << command << "\n" << output;

  std::vector<Symbol> symbols;
  std::istringstream lines(output);
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream fields(line);
    std::string address, type, name;
    // Lines that lack three fields, or whose second field is not a single letter, are no symbol
    // lines; error text from nm mostly drops out here.
    if (!(fields >> address >> type >> name) || type.size() != 1) continue;
    symbols.push_back({type[0], name});
  }
  return symbols;
}

// Builds the names as 22 prefixes times 4 operations, which is 88, plus the two ofxhsp functions,
// which makes 90.
std::set<std::string> ExpectedEntryPoints() {
  const char* prefixes[] = {
      "CTJJ_YSB1",
      "CTJJ_YSB2",
      "CTJJ_YSB3",
      "CTJJ_YSB4",
      "CTJJ_YSB5",
      "GB_ZSGCYSB",
      "GB_ZSGCLYLB",
      "GB_ZHDJYSFXB",
      "ZYCLTJB",
      "GB_FBFXGCLZHDJJSB",
      "GB_FBFXGCLZHDJJSB_BHMC",
      "GB_ZYCLTJB_HZJC",
      "GB_FBFXGCLQDJJB_HBZ",
      "GB_GCLQDMXB_HZCF",
      "FBFXGCLQDZHDJFXB",
      "GB_FBFXGCLQDJJB_HFB",
      "GB_FBFXGCLQDJJB",
      "FBFXGCLQDZHDJFXB5",
      "FBFXGCLQDZHDJFXB6",
      "GB_ZYCLJGB_HZJC",
      "OT_SBMXB",
      "OT_WJJCHZB",
  };
  std::set<std::string> names;
  for (const char* prefix : prefixes) {
    for (const char* operation : {"_ef_Create", "_ef_Refresh", "_ef_Report", "_ef_OFList"}) {
      names.insert(std::string(prefix) + operation);
    }
  }
  names.insert("FBFXGCLQDZHDJFXB_ef_ofxhsp");
  names.insert("FBFXGCLQDZHDJFXB5_ef_ofxhsp");
  return names;
}

// Compilers that follow the Itanium C++ ABI begin mangled names with _Z, so a name without it has
// C linkage. Searching backwards from position 0 tests the prefix alone.
bool IsMangled(const std::string& name) { return name.rfind("_Z", 0) == 0; }

TEST(Exports, ExactlyTheNinetyEntryPointsInCLinkage) {
  const std::set<std::string> expected = ExpectedEntryPoints();
  // The set merges duplicates, so a prefix listed twice above shows up here as a count below 90.
  ASSERT_EQ(expected.size(), 90u);
  std::set<std::string> functions;
  for (const Symbol& symbol : DefinedDynamicSymbols()) {
    // T marks a global symbol in the code section; data and weak symbols are left out of the
    // comparison.
    if (symbol.type == 'T' && !IsMangled(symbol.name)) functions.insert(symbol.name);
  }
  std::vector<std::string> missing, extra;
  for (const std::string& name : expected) {
    if (!functions.count(name)) missing.push_back(name);
  }
  for (const std::string& name : functions) {
    if (!expected.count(name)) extra.push_back(name);
  }
  EXPECT_TRUE(missing.empty()) << "missing: " << testing::PrintToString(missing);
  EXPECT_TRUE(extra.empty()) << "exported in C linkage but no entry point: "
                             << testing::PrintToString(extra);
}

TEST(Exports, InterfaceTypesVisibleInternalsHidden) {
  std::set<std::string> names;
  for (const Symbol& symbol : DefinedDynamicSymbols()) names.insert(symbol.name);
  // A host catches qzv::Error and implements the interfaces, so their type information is shared.
  EXPECT_TRUE(names.count("_ZTIN3qzv5ErrorE")) << "typeinfo for qzv::Error";
  // _ZTI is the mangled prefix of type information, and the digits give the length of the name
  // part that follows.
  EXPECT_TRUE(names.count("_ZTIN3qzv10ConnectionE")) << "typeinfo for qzv::Connection";
  // A host that keeps its files elsewhere names its folder.
  EXPECT_TRUE(
      names.count("_ZN3qzv13SetHostFolderENSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEE"))
      << "qzv::SetHostFolder";
  for (const std::string& name : names) {
    // Searched for anywhere in the name, because mangling puts the namespace and the length before
    // it. The three checks below test prefixes instead, which stand for functions and data inside
    // those namespaces.
    EXPECT_EQ(name.find("FloatToStr"), std::string::npos) << name;
    EXPECT_EQ(name.rfind("_ZN3qzv5frame", 0), std::string::npos) << name;
    EXPECT_EQ(name.rfind("_ZN3qzv7reports", 0), std::string::npos) << name;
    EXPECT_EQ(name.rfind("_ZN3qzv2db", 0), std::string::npos) << name;
  }
}

}  // namespace
