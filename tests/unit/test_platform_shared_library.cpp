/*
 * Checks the table macro that fills a struct of function pointers from a list of shared libraries:
 * the table comes from the first library in the list that opens, every call returns the same
 * table, a list where no library opens gives null with the library named in the last error, and
 * binding an absent symbol fails with its name in that error.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/shared_library.h"

// The maths library stands in for an optional one: always there, never
// linked by name through this table.
#define TEST_MATH_FUNCTIONS(X) X(cos) X(sqrt)
// The first name in the list never opens, so this table can only be filled by falling through to
// libm.
VEXLO_SHARED_API(TestMathApi, TEST_MATH_FUNCTIONS, "libvexlo-none.so.9", "libm.so.6")

#define TEST_MISSING_FUNCTIONS(X) X(cos)
VEXLO_SHARED_API(TestMissingApi, TEST_MISSING_FUNCTIONS, "libvexlo-none.so.9")

TEST(PlatformSharedLibrary, TableIsFilledFromTheFirstLibraryThatOpens) {
  const TestMathApi* api = TestMathApi_Get();
  ASSERT_NE(api, nullptr);
  EXPECT_DOUBLE_EQ(api->sqrt(16.0), 4.0);
  EXPECT_DOUBLE_EQ(api->cos(0.0), 1.0);
  EXPECT_EQ(api, TestMathApi_Get());
  EXPECT_TRUE(SharedLibrary_IsLoaded("libm.so.6"));
}

TEST(PlatformSharedLibrary, MissingLibraryGivesNoTableAndSaysWhy) {
  EXPECT_EQ(TestMissingApi_Get(), nullptr);
  EXPECT_NE(SharedLibrary_LastError().find("libvexlo-none.so.9"), std::string::npos);
  EXPECT_FALSE(SharedLibrary_IsLoaded("libvexlo-none.so.9"));
}

TEST(PlatformSharedLibrary, MissingFunctionGivesNoTable) {
  SharedLibrary lib = SharedLibrary::Open({"libm.so.6"});
  ASSERT_TRUE(lib.IsOpen());
  void (*absent)() = nullptr;
  EXPECT_FALSE(lib.Bind("vexlo_no_such_function", absent));
  EXPECT_EQ(absent, nullptr);
  EXPECT_NE(SharedLibrary_LastError().find("vexlo_no_such_function"), std::string::npos);
}
