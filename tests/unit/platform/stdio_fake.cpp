// Streams in text mode over the fake platform's files.
#include <gtest/gtest.h>

#include <string>

#include "platform/fake/fake.h"
#include "platform/sys.h"

namespace {

class Stdio : public ::testing::Test {
protected:
    void SetUp() override { fake::reset(); }
    void TearDown() override { fake::reset(); }
};

TEST_F(Stdio, TextModeWritesCrLfAndReadsBytesAsTheyAre)
{
    sys::File* f = sys::fopen("C:\\T.TXT", "w");
    ASSERT_NE(f, nullptr);
    sys::fprintf(f, "%s\n%s\n", "one", "two");
    EXPECT_EQ(sys::fclose(f), 0);
    EXPECT_EQ(fake::file("C:\\T.TXT"), "one\r\ntwo\r\n");

    f = sys::fopen("/t.txt", "a");
    sys::fputs("three", f);
    sys::fclose(f);
    f = sys::fopen("t.txt", "r");
    std::string got;
    for (int c; (c = sys::fgetc(f)) != sys::eof;)
        got += static_cast<char>(c);
    EXPECT_TRUE(sys::feof(f));
    sys::fclose(f);
    EXPECT_EQ(got, "one\r\ntwo\r\nthree");
}

TEST_F(Stdio, CtrlZEndsATextFile)
{
    fake::put_file("C:\\Z.TXT", std::string("ab\x1a" "cd"));
    sys::File* f = sys::fopen("z.txt", "r");
    char line[16];
    ASSERT_NE(sys::fgets(line, sizeof line, f), nullptr);
    EXPECT_STREQ(line, "ab");
    EXPECT_EQ(sys::fgetc(f), sys::eof);
    sys::fclose(f);
}

TEST_F(Stdio, OpenFailures)
{
    EXPECT_EQ(sys::fopen("missing.txt", "r"), nullptr);
    EXPECT_EQ(sys::fopen("C:\\NODIR\\X.TXT", "w"), nullptr);
    fake::put_file("C:\\RO.TXT", "x");
    fake::set_attrib("C:\\RO.TXT", sys::attr_readonly);
    EXPECT_EQ(sys::fopen("C:\\RO.TXT", "a"), nullptr);
    EXPECT_EQ(fake::file("C:\\RO.TXT"), "x");
}

TEST_F(Stdio, ExclusiveCreateLeavesWhatIsThere)
{
    fake::put_file("C:\\T.TXT", "mine");
    EXPECT_EQ(sys::fopen("C:\\T.TXT", "wx"), nullptr);
    EXPECT_EQ(fake::file("C:\\T.TXT"), "mine");
    sys::File* f = sys::fopen("C:\\NEW.TXT", "wx");
    ASSERT_NE(f, nullptr);
    sys::fputs("x\n", f);
    EXPECT_EQ(sys::fclose(f), 0);
    EXPECT_EQ(fake::file("C:\\NEW.TXT"), "x\r\n");
}

// The first failure is the one told, even when later writes fail too.
TEST_F(Stdio, CloseTellsWhyAWriteFailed)
{
    fake::disk_room(3);
    sys::File* f = sys::fopen("C:\\T.TXT", "w");
    ASSERT_NE(f, nullptr);
    sys::fputs("hello\n", f);
    const char* why = nullptr;
    EXPECT_EQ(sys::fclose(f, &why), sys::eof);
    EXPECT_STREQ(why, "Disk full");
    EXPECT_EQ(fake::file("C:\\T.TXT"), "hel");

    fake::fail_after(fake::Fault::close, 0);
    f = sys::fopen("C:\\U.TXT", "w");
    EXPECT_EQ(sys::fclose(f, &why), sys::eof);
    EXPECT_STREQ(why, "Write fault");
}

// The text a reader sees, byte for byte: CR LF stays, the Ctrl-Z ends it.
TEST_F(Stdio, CopyTakesTheTextAsItIs)
{
    fake::put_file("C:\\IN.TXT", std::string("ab\r\nc\nd\x1a" "hidden"));
    sys::File* in = sys::fopen("C:\\IN.TXT", "r");
    sys::File* out = sys::fopen("C:\\OUT.TXT", "w");
    EXPECT_EQ(sys::fcopy(in, out), 'd');
    EXPECT_EQ(sys::fcopy(in, out), sys::eof);
    sys::fclose(in);
    EXPECT_EQ(sys::fclose(out), 0);
    EXPECT_EQ(fake::file("C:\\OUT.TXT"), "ab\r\nc\nd");
}

// A line put whole gets the platform's line end after it, also where the
// buffer fills within the line or its line end, in the file's own buffer
// and in a wide one; on the standard output it shows at once, and a full
// disk is told at the close.
TEST_F(Stdio, LinesPutWhole)
{
    for (int wide : {0, 70000}) {
        sys::File* f = sys::fopen("C:\\L.TXT", "w");
        ASSERT_NE(f, nullptr);
        std::string want;
        for (int i = 0; i < 1000; ++i) {
            // Taken on with what the file's own buffer holds.
            if (i == 3)
                sys::fwidebuf(f, wide);
            std::string line(size_t(1 + i % 150), char('a' + i % 26));
            EXPECT_EQ(sys::fputline(line.data(), int(line.size()), f), 0);
            want += line + "\r\n";
        }
        EXPECT_EQ(sys::fclose(f), 0);
        EXPECT_EQ(fake::file("C:\\L.TXT"), want) << wide;
    }

    EXPECT_EQ(sys::fputline("shown", 5, sys::out), 0);
    EXPECT_EQ(fake::out(), "shown\r\n");

    fake::disk_room(5);
    sys::File* f = sys::fopen("C:\\F.TXT", "w");
    ASSERT_NE(f, nullptr);
    sys::fputline("full", 4, f);
    const char* why = nullptr;
    EXPECT_EQ(sys::fclose(f, &why), sys::eof);
    EXPECT_STREQ(why, "Disk full");
    EXPECT_EQ(fake::file("C:\\F.TXT"), "full\r");
}

TEST_F(Stdio, StandardStreams)
{
    fake::set_stdin("42\nrest");
    char line[8];
    ASSERT_NE(sys::fgets(line, sizeof line, sys::in), nullptr);
    EXPECT_STREQ(line, "42\n");
    sys::printf("out %d\n", 1);
    sys::fprintf(sys::err, "err\n");
    EXPECT_EQ(fake::out(), "out 1\r\n");
    EXPECT_EQ(fake::err(), "err\r\n");
}

}  // namespace
