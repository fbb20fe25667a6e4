// The runner of the DOS GoogleTest subset: registration, failure reports and
// main, which runs every test in the order of registration.
#include "gtest/gtest.h"

namespace testing {

namespace {

internal::TestInfo* first;
internal::TestInfo* last;
bool current_failed;

void print(const char* tag, const internal::TestInfo* t)
{
    sys::printf("%s %s.%s\n", tag, t->suite, t->name);
}

constexpr size_t text_size = 320;
char expectation_text[text_size];
char streamed_text[text_size];

}  // namespace

Message::Message() : buf_(streamed_text)
{
    buf_[0] = 0;
}

Message::Message(bool) : buf_(expectation_text)
{
    buf_[0] = 0;
}

Message& Message::add(const char* s)
{
    size_t have = sys::strlen(buf_);
    size_t n = sys::strlen(s);
    if (n > text_size - 1 - have)
        n = text_size - 1 - have;
    sys::memcpy(buf_ + have, s, n);
    buf_[have + n] = 0;
    return *this;
}

Message& Message::operator<<(char c)
{
    char b[16];
    sys::snprintf(b, sizeof b, "'%c' (%d)", c, static_cast<int>(static_cast<unsigned char>(c)));
    return add(b);
}

Message& Message::operator<<(long v)
{
    char b[16];
    sys::snprintf(b, sizeof b, "%ld", v);
    return add(b);
}

Message& Message::operator<<(unsigned long v)
{
    char b[16];
    sys::snprintf(b, sizeof b, "%lu", v);
    return add(b);
}

Message& Message::operator<<(double v)
{
    char b[32];
    sys::format_double(b, sizeof b, v);
    return add(b);
}

Message& Message::operator<<(const void* p)
{
    char b[16];
    sys::snprintf(b, sizeof b, "%p", p);
    return add(b);
}

bool Test::HasFailure()
{
    return current_failed;
}

namespace internal {

bool add(TestInfo* info)
{
    info->next = nullptr;
    if (last)
        last->next = info;
    else
        first = info;
    last = info;
    return true;
}

void Reporter::operator=(const Message& m) const
{
    current_failed = true;
    sys::printf("%s:%d: Failure%s\n", file_, line_, fatal_ ? "" : " (non-fatal)");
    if (expectation_text[0])
        sys::printf("%s\n", expectation_text);
    if (*m.text())
        sys::printf("%s\n", m.text());
    expectation_text[0] = 0;
}

bool streq(const char* ea, const char* eb, const char* a, const char* b, bool equal)
{
    bool same = a == b || (a && b && sys::strcmp(a, b) == 0);
    if (same != equal)
        Message(true) << "Expected: (" << ea << ") " << (equal ? "==" : "!=") << " (" << eb << ")\n  " << ea
                      << ": \"" << a << "\"\n  " << eb << ": \"" << b << "\"";
    return same == equal;
}

bool boolean(bool value, bool want, const char* expr)
{
    if (value != want)
        Message(true) << "Value of: " << expr << "\n  Actual: " << value << "\nExpected: " << want;
    return value == want;
}

}  // namespace internal

void InitGoogleTest(int*, char**) {}

int RunAllTests()
{
    int count = 0, failed = 0;
    for (internal::TestInfo* t = first; t; t = t->next)
        ++count;
    sys::printf("[==========] Running %d tests.\n", count);
    for (internal::TestInfo* t = first; t; t = t->next) {
        print("[ RUN      ]", t);
        current_failed = false;
        Test* test = t->make();
        if (!test) {
            sys::printf("no memory for the test fixture\n");
            current_failed = true;
        } else {
            test->SetUp();
            if (!current_failed)
                test->TestBody();
            test->TearDown();
            delete test;
        }
        if (current_failed)
            ++failed;
        print(current_failed ? "[  FAILED  ]" : "[       OK ]", t);
    }
    sys::printf("[==========] %d tests ran.\n", count);
    sys::printf("[  PASSED  ] %d tests.\n", count - failed);
    if (failed)
        sys::printf("[  FAILED  ] %d tests.\n", failed);
    return failed ? 1 : 0;
}

}  // namespace testing

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
