// The part of GoogleTest that the unit tests use, for the DOS test programs:
// TEST, TEST_F with SetUp/TearDown, EXPECT_/ASSERT_ EQ NE LT LE GT GE TRUE
// FALSE STREQ STRNE, FAIL, ADD_FAILURE, SUCCEED, and `<< message` after any
// of them. Output follows GoogleTest's "[ RUN      ]" / "[       OK ]" /
// "[  FAILED  ]" lines; the program exits with 1 when a test failed.
// A test source built for DOS includes only this header and the project's
// own: no standard library, no death tests (those go in *_host.cpp files).
#pragma once

#include "platform/sys.h"

namespace testing {

template <class T> struct Pointer { static constexpr bool value = false; };
template <class T> struct Pointer<T*> { static constexpr bool value = true; };

// Text streamed after an assertion, or a value in a failure report. A
// message writes into one of two shared buffers, so that an assertion costs
// little code: programs of many assertions must fit a 64 KB code segment.
class Message {
public:
    Message();                      // the text streamed after an assertion
    explicit Message(bool expectation);
    Message& operator<<(const char* s) { return add(s ? s : "(null)"); }
    Message& operator<<(char* s) { return *this << static_cast<const char*>(s); }
    Message& operator<<(bool b) { return add(b ? "true" : "false"); }
    Message& operator<<(char c);
    Message& operator<<(signed char c) { return *this << static_cast<long>(c); }
    Message& operator<<(unsigned char c) { return *this << static_cast<unsigned long>(c); }
    Message& operator<<(short v) { return *this << static_cast<long>(v); }
    Message& operator<<(unsigned short v) { return *this << static_cast<unsigned long>(v); }
    Message& operator<<(int v) { return *this << static_cast<long>(v); }
    Message& operator<<(unsigned v) { return *this << static_cast<unsigned long>(v); }
    Message& operator<<(long v);
    Message& operator<<(unsigned long v);
    Message& operator<<(double v);
    Message& operator<<(const void* p);
    Message& operator<<(decltype(nullptr)) { return add("nullptr"); }
    template <size_t N>
    Message& operator<<(const char (&s)[N]) { return add(s); }
    template <class T>
    Message& operator<<(const T& v)
    {
        if constexpr (__is_enum(T))
            return *this << static_cast<long>(v);
        else if constexpr (Pointer<T>::value)
            return *this << static_cast<const void*>(v);
        else
            return add("(value)");
    }
    const char* text() const { return buf_; }

private:
    Message& add(const char* s);
    char* buf_;
};

class Test {
public:
    virtual ~Test() {}
    virtual void SetUp() {}
    virtual void TearDown() {}
    virtual void TestBody() = 0;
    static bool HasFailure();
};

namespace internal {

struct TestInfo {
    const char* suite;
    const char* name;
    Test* (*make)();
    TestInfo* next;
};
bool add(TestInfo* info);

// Reports a failure, with the expectation that failed and the streamed
// message, when assigned the message.
class Reporter {
public:
    Reporter(bool fatal, const char* file, int line) : fatal_(fatal), file_(file), line_(line) {}
    void operator=(const Message& m) const;

private:
    bool fatal_;
    const char* file_;
    int line_;
};

// A failed comparison describes itself in the expectation buffer.
template <class A, class B>
bool values(bool ok, const char* op, const char* ea, const char* eb, const A& a, const B& b)
{
    if (!ok)
        Message(true) << "Expected: (" << ea << ") " << op << " (" << eb << ")\n  " << ea << ": " << a << "\n  "
                      << eb << ": " << b;
    return ok;
}

template <class A, class B> bool eq(const char* ea, const char* eb, const A& a, const B& b) { return values(a == b, "==", ea, eb, a, b); }
template <class A, class B> bool ne(const char* ea, const char* eb, const A& a, const B& b) { return values(a != b, "!=", ea, eb, a, b); }
template <class A, class B> bool lt(const char* ea, const char* eb, const A& a, const B& b) { return values(a < b, "<", ea, eb, a, b); }
template <class A, class B> bool le(const char* ea, const char* eb, const A& a, const B& b) { return values(a <= b, "<=", ea, eb, a, b); }
template <class A, class B> bool gt(const char* ea, const char* eb, const A& a, const B& b) { return values(a > b, ">", ea, eb, a, b); }
template <class A, class B> bool ge(const char* ea, const char* eb, const A& a, const B& b) { return values(a >= b, ">=", ea, eb, a, b); }

bool streq(const char* ea, const char* eb, const char* a, const char* b, bool equal);
bool boolean(bool value, bool want, const char* expr);

}  // namespace internal

void InitGoogleTest(int* argc, char** argv);
int RunAllTests();

}  // namespace testing

#define RUN_ALL_TESTS() ::testing::RunAllTests()

#define GTEST_DOS_TEST_(suite, name, parent)                                                      \
    class suite##_##name##_Test : public parent {                                                 \
    public:                                                                                       \
        void TestBody() override;                                                                 \
    };                                                                                            \
    static ::testing::internal::TestInfo suite##_##name##_info{                                   \
        #suite, #name, []() -> ::testing::Test* { return new suite##_##name##_Test; }, nullptr}; \
    [[maybe_unused]] static const bool suite##_##name##_added =                                   \
        ::testing::internal::add(&suite##_##name##_info);                                         \
    void suite##_##name##_Test::TestBody()

#define TEST(suite, name) GTEST_DOS_TEST_(suite, name, ::testing::Test)
#define TEST_F(fixture, name) GTEST_DOS_TEST_(fixture, name, fixture)

#define GTEST_DOS_NONFATAL_
#define GTEST_DOS_FATAL_ return

// `if (...) ; else report = Message() << ...`: the streamed text binds to the
// report, and the construct is one statement that an outer `else` cannot join.
#define GTEST_DOS_CHECK_(ok, fatal, on_fail) \
    switch (0)                               \
    case 0:                                  \
    default:                                 \
        if (ok)                              \
            ;                                \
        else                                 \
            on_fail ::testing::internal::Reporter(fatal, __FILE__, __LINE__) = ::testing::Message()

#define GTEST_DOS_CMP_(op, a, b, fatal, on_fail) \
    GTEST_DOS_CHECK_(::testing::internal::op(#a, #b, a, b), fatal, on_fail)

#define EXPECT_EQ(a, b) GTEST_DOS_CMP_(eq, a, b, false, GTEST_DOS_NONFATAL_)
#define EXPECT_NE(a, b) GTEST_DOS_CMP_(ne, a, b, false, GTEST_DOS_NONFATAL_)
#define EXPECT_LT(a, b) GTEST_DOS_CMP_(lt, a, b, false, GTEST_DOS_NONFATAL_)
#define EXPECT_LE(a, b) GTEST_DOS_CMP_(le, a, b, false, GTEST_DOS_NONFATAL_)
#define EXPECT_GT(a, b) GTEST_DOS_CMP_(gt, a, b, false, GTEST_DOS_NONFATAL_)
#define EXPECT_GE(a, b) GTEST_DOS_CMP_(ge, a, b, false, GTEST_DOS_NONFATAL_)
#define ASSERT_EQ(a, b) GTEST_DOS_CMP_(eq, a, b, true, GTEST_DOS_FATAL_)
#define ASSERT_NE(a, b) GTEST_DOS_CMP_(ne, a, b, true, GTEST_DOS_FATAL_)
#define ASSERT_LT(a, b) GTEST_DOS_CMP_(lt, a, b, true, GTEST_DOS_FATAL_)
#define ASSERT_LE(a, b) GTEST_DOS_CMP_(le, a, b, true, GTEST_DOS_FATAL_)
#define ASSERT_GT(a, b) GTEST_DOS_CMP_(gt, a, b, true, GTEST_DOS_FATAL_)
#define ASSERT_GE(a, b) GTEST_DOS_CMP_(ge, a, b, true, GTEST_DOS_FATAL_)

#define EXPECT_TRUE(c) GTEST_DOS_CHECK_(::testing::internal::boolean(static_cast<bool>(c), true, #c), false, GTEST_DOS_NONFATAL_)
#define EXPECT_FALSE(c) GTEST_DOS_CHECK_(::testing::internal::boolean(static_cast<bool>(c), false, #c), false, GTEST_DOS_NONFATAL_)
#define ASSERT_TRUE(c) GTEST_DOS_CHECK_(::testing::internal::boolean(static_cast<bool>(c), true, #c), true, GTEST_DOS_FATAL_)
#define ASSERT_FALSE(c) GTEST_DOS_CHECK_(::testing::internal::boolean(static_cast<bool>(c), false, #c), true, GTEST_DOS_FATAL_)

#define EXPECT_STREQ(a, b) GTEST_DOS_CHECK_(::testing::internal::streq(#a, #b, a, b, true), false, GTEST_DOS_NONFATAL_)
#define EXPECT_STRNE(a, b) GTEST_DOS_CHECK_(::testing::internal::streq(#a, #b, a, b, false), false, GTEST_DOS_NONFATAL_)
#define ASSERT_STREQ(a, b) GTEST_DOS_CHECK_(::testing::internal::streq(#a, #b, a, b, true), true, GTEST_DOS_FATAL_)
#define ASSERT_STRNE(a, b) GTEST_DOS_CHECK_(::testing::internal::streq(#a, #b, a, b, false), true, GTEST_DOS_FATAL_)

#define ADD_FAILURE() GTEST_DOS_CHECK_(false, false, GTEST_DOS_NONFATAL_)
#define FAIL() GTEST_DOS_CHECK_(false, true, GTEST_DOS_FATAL_)
#define SUCCEED() static_cast<void>(0)
