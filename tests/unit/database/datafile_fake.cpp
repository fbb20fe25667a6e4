// Writing the data files against the fake platform: every writer of a data
// file under every fault leaves the old file byte for byte, says so and
// leaves no work file; a work file never goes over a file that is there; an
// append starts after the text a reader sees, on a line of its own; a data
// file lost between the delete and the rename of a replacement is taken back
// from its work file.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "platform/fake/fake.h"
#include "zux/database/datafile.h"
#include "zux/database/scanner.h"
#include "zux/database/treefile.h"
#include "zux/stack/stack.h"
#include "zux/zorq/zuxstack.h"
#include "lines_fake.h"

namespace {

int off = 0;

class DataFileFake : public ::testing::Test {
protected:
    void SetUp() override
    {
        fake::reset();
        ASSERT_TRUE(fake::make_dirs("C:\\D"));
        ASSERT_TRUE(fake::make_dirs("C:\\W\\SUB"));
        ASSERT_EQ(0, sys::chdir("C:\\W"));
    }
    void TearDown() override { fake::reset(); }

    // The names in C:\D other than `keep`.
    static std::string others(const char* keep)
    {
        std::string all = fake::tree("C:\\D");
        std::string k = std::string("C:\\D\\") + keep + "\n";
        size_t at = all.find(k);
        if (at != std::string::npos)
            all.erase(at, k.size());
        return all;
    }
};

struct Writer {
    const char* what;
    const char* file;        // in C:\D
    std::function<void()> write;
};

char scan_root[DD_MAXDIR];
char scan_file[DD_MAXDIR];

void scan(const char* file, int rel, int append)
{
    sys::strcpy(scan_root, rel ? "C:\\D" : "C:\\W");
    sys::strcpy(scan_file, file);
    scanDisk(scan_root, scan_file, rel, append, &off);
}

void stack_with(const char* dir)
{
    ZuxStack ws = ZuxStackNew(10);
    stack_add(ws, dir);
    stack_write(ws, "C:\\D\\STACK.ZUX");
    freeZuxStack(ws, withTexts);
}

const Writer writers[] = {
    {"a rescan", "TREE.ZUX", [] { scan("C:\\D\\TREE.ZUX", fullPaths, writeTree); }},
    {"an appending scan", "TREE.ZUX", [] { scan("C:\\D\\TREE.ZUX", fullPaths, appendTree); }},
    {"a relative scan", "RTDATA.ZUX", [] { scan("C:\\D\\RTDATA.ZUX", relativePaths, writeTree); }},
    {"addCurPathToFile", "TREE.ZUX", [] { addCurPathToFile("C:\\D\\TREE.ZUX", &off, 1); }},
    {"cleanTreeFile", "TREE.ZUX", [] { cleanTreeFile("C:\\D\\TREE.ZUX", "/OLD"); }},
    {"writeList", "TREE.ZUX",
     [] {
         nameset n = namesetNew();
         addToNamesetArray(textNew("/NEW"), n);
         writeList("C:\\D\\TREE.ZUX", n);
         freeNameset(n, withTexts);
     }},
    {"stack_write", "STACK.ZUX", [] { stack_with("/NEW"); }},
};

// The disk is full, or fills after the first byte of the new file; a write
// or the close fails; the old file cannot be deleted.
const struct {
    const char* what;
    std::function<void()> arm;
} faults[] = {
    {"a full disk", [] { fake::disk_room(0); }},
    {"a disk full after one byte", [] { fake::disk_room(1); }},
    {"a failed write", [] { fake::fail_after(fake::Fault::write, 0); }},
    {"a failed close", [] { fake::fail_after(fake::Fault::close, 0); }},
    {"an old file that cannot be deleted", [] { fake::fail_after(fake::Fault::replace_delete, 0); }},
};

TEST_F(DataFileFake, EveryWriterUnderEveryFaultKeepsTheOldFile)
{
    const std::string old = lines({"/OLD", "/OLD/A"}) + "no line end";
    for (const Writer& w : writers) {
        for (const auto& f : faults) {
            SetUp();
            std::string path = std::string("C:\\D\\") + w.file;
            ASSERT_TRUE(fake::put_file(path.c_str(), old));
            std::string before = others(w.file);
            f.arm();
            fake::clear_output();
            w.write();
            SCOPED_TRACE(std::string(w.what) + " under " + f.what);
            EXPECT_EQ(old, fake::file(path.c_str()));
            EXPECT_EQ(before, others(w.file)) << "no work file is left";
            EXPECT_EQ(0u, fake::err().find("Zux: cannot ")) << fake::err();
            EXPECT_NE(std::string::npos, fake::err().find(w.file)) << fake::err();
            EXPECT_EQ(std::string::npos, fake::out().find("added")) << fake::out();
        }
    }
}

TEST_F(DataFileFake, EveryWriterReplacesTheOldFile)
{
    for (const Writer& w : writers) {
        SetUp();
        std::string path = std::string("C:\\D\\") + w.file;
        ASSERT_TRUE(fake::put_file(path.c_str(), lines({"/OLD", "/KEEP"})));
        fake::clear_output();
        w.write();
        SCOPED_TRACE(w.what);
        EXPECT_NE(lines({"/OLD", "/KEEP"}), fake::file(path.c_str()));
        EXPECT_EQ("", others(w.file));
        EXPECT_EQ("", fake::err());
    }
}

// A read-only file or a directory of that name is not replaced; a drive
// that cannot be written takes no work file.
TEST_F(DataFileFake, WhatCannotBeReplacedIsNotOpened)
{
    ASSERT_TRUE(fake::put_file("C:\\D\\RO.ZUX", "x"));
    fake::set_attrib("C:\\D\\RO.ZUX", sys::attr_readonly);
    ASSERT_TRUE(fake::make_dirs("C:\\D\\DIR.ZUX"));
    fake::add_drive('R');
    fake::readonly_drive('R');
    DataFile d;
    for (const char* name : {"C:\\D\\RO.ZUX", "C:\\D\\DIR.ZUX", "R:\\T.ZUX"}) {
        EXPECT_FALSE(data_rewrite(&d, name)) << name;
        EXPECT_FALSE(data_append(&d, name)) << name;
    }
    EXPECT_EQ("x", fake::file("C:\\D\\RO.ZUX"));
    EXPECT_EQ("C:\\D\\RO.ZUX\nC:\\D\\DIR.ZUX\\\n", fake::tree("C:\\D"));
    EXPECT_EQ("", fake::err());
}

// Files named like the work files belong to someone: each is passed over,
// and none is changed or removed.
TEST_F(DataFileFake, WorkFileNamesThatAreTakenArePassedOver)
{
    ASSERT_TRUE(fake::put_file("C:\\D\\T.ZUX", lines({"/OLD"})));
    ASSERT_TRUE(fake::put_file("C:\\D\\T.ZU$", "mine"));
    ASSERT_TRUE(fake::put_file("C:\\D\\T.ZU0", "mine too"));
    cleanTreeFile("C:\\D\\T.ZUX", "/NONE");
    EXPECT_EQ(lines({"/OLD"}), fake::file("C:\\D\\T.ZUX"));
    EXPECT_EQ("mine", fake::file("C:\\D\\T.ZU$"));
    EXPECT_EQ("mine too", fake::file("C:\\D\\T.ZU0"));
    EXPECT_EQ("C:\\D\\T.ZU$\nC:\\D\\T.ZU0\nC:\\D\\T.ZUX\n", fake::tree("C:\\D"));
    EXPECT_EQ("", fake::err());
}

// What a DOS reader sees ends at the first Ctrl-Z; a last line without its
// line end gets one before the new line.
TEST_F(DataFileFake, AppendStartsAfterTheTextAReaderSees)
{
    const struct {
        std::string before;
        std::string after;
    } cases[] = {
        {"", "/W\r\n"},
        {"/A\r\n", "/A\r\n/W\r\n"},
        {"/A\r\n\x1a", "/A\r\n/W\r\n"},
        {"/A\r\n\x1a\x1a\x1a\x1a", "/A\r\n/W\r\n"},
        {"/A", "/A\r\n/W\r\n"},
        {"/A\x1a", "/A\r\n/W\r\n"},
        {"/A\nLF only\n", "/A\nLF only\n/W\r\n"},
        {"/A\r\n\x1a/HIDDEN\r\n", "/A\r\n/W\r\n"},
        {"\x1a", "/W\r\n"},
    };
    for (const auto& c : cases) {
        SetUp();
        ASSERT_TRUE(fake::put_file("C:\\D\\T.ZUX", c.before));
        addCurPathToFile("C:\\D\\T.ZUX", &off, 0);
        EXPECT_EQ(c.after, fake::file("C:\\D\\T.ZUX")) << testing::PrintToString(c.before);
        EXPECT_EQ(lines({"Zux: /W added to file C:\\D\\T.ZUX"}), fake::out());
    }
    SetUp();
    addCurPathToFile("C:\\D\\NEW.ZUX", &off, 0);
    EXPECT_EQ("/W\r\n", fake::file("C:\\D\\NEW.ZUX"));
    EXPECT_EQ("C:\\D\\NEW.ZUX\n", fake::tree("C:\\D"));
}

// The run stopped between the delete and the rename: the message names the
// work file, which holds the new content, and the next reader takes it.
TEST_F(DataFileFake, ALostDataFileIsTakenFromItsWorkFile)
{
    ASSERT_TRUE(fake::put_file("C:\\D\\TREE.ZUX", lines({"/OLD", "/KEEP"})));
    fake::fail_after(fake::Fault::replace_rename, 0);
    cleanTreeFile("C:\\D\\TREE.ZUX", "/OLD");
    EXPECT_EQ("Zux: cannot rename C:\\D\\TREE.ZU$ to C:\\D\\TREE.ZUX: Permission denied; "
              "the next run takes C:\\D\\TREE.ZU$.\r\n",
              fake::err());
    EXPECT_EQ("C:\\D\\TREE.ZU$\n", fake::tree("C:\\D"));

    nameset n = namesetNew();
    read_treefile("C:\\D\\TREE.ZUX", n);
    ASSERT_EQ(1, getSizeOfNamesetArray(n));
    EXPECT_STREQ("/KEEP", elementAtNamesetArray(0, n));
    freeNameset(n, withTexts);
    EXPECT_EQ("C:\\D\\TREE.ZUX\n", fake::tree("C:\\D"));
    EXPECT_EQ(lines({"/KEEP"}), fake::file("C:\\D\\TREE.ZUX"));
}

// Only a data file of zux has a work file to be taken from; on a drive that
// cannot be written the work file is read where it is.
TEST_F(DataFileFake, OnlyDataFilesAreTakenFromWorkFiles)
{
    ASSERT_TRUE(fake::put_file("C:\\D\\LIST.TX$", "mine"));
    EXPECT_EQ(nullptr, data_open("C:\\D\\LIST.TXT"));
    EXPECT_EQ("C:\\D\\LIST.TX$\n", fake::tree("C:\\D"));

    fake::add_drive('R');
    ASSERT_TRUE(fake::put_file("R:\\STACK.ZU$", "0 0\r\n/A\r\n"));
    fake::readonly_drive('R');
    ZuxStack ws = ZuxStackNew(10);
    stack_read(ws, "R:\\STACK.ZUX");
    ASSERT_EQ(1, ws->size);
    EXPECT_STREQ("/A", ws->dir[0]);
    freeZuxStack(ws, withTexts);
    EXPECT_EQ("R:\\STACK.ZU$\n", fake::tree("R:\\"));
}

// A read error before the end of the old file: appending or cleaning would
// lose the rest, so nothing is written.
TEST_F(DataFileFake, AReadErrorLeavesTheFileAsItWas)
{
    const char* const readers[] = {"an appending scan", "addCurPathToFile", "cleanTreeFile"};
    for (const Writer& w : writers) {
        if (std::find(std::begin(readers), std::end(readers), std::string(w.what)) == std::end(readers))
            continue;
        SetUp();
        ASSERT_TRUE(fake::put_file("C:\\D\\TREE.ZUX", lines({"/OLD", "/KEEP"})));
        fake::fail_after(fake::Fault::read, 0);
        fake::clear_output();
        w.write();
        SCOPED_TRACE(w.what);
        EXPECT_EQ(lines({"/OLD", "/KEEP"}), fake::file("C:\\D\\TREE.ZUX"));
        EXPECT_EQ("", others("TREE.ZUX"));
        EXPECT_EQ(0u, fake::err().find("Zux: cannot read ")) << fake::err();
        EXPECT_NE(std::string::npos, fake::err().find("TREE.ZUX: Read fault; the file is left as it was.\r\n"))
            << fake::err();
    }
}

}  // namespace
