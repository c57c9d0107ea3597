/*
 * Runs the file layer against real files in a scratch folder: finding names through search paths
 * and resolution folders, creating and moving files and folders, and saving and loading plist
 * dictionaries. The fixture points the one shared FileUtils object into the scratch folder and
 * puts its settings back afterwards; the table-driven suites build on the same fixture. Much of
 * the code concerns failure: a damaged dictionary reads as empty and is moved aside, a failed save
 * is counted, and both are reported on stderr, which the tests capture and search.
 */
#include "eng/FileUtils.h"

#include "eng/BackgroundWriter.h"
#include "eng/MainThread.h"
#include "eng/Plist.h"
#include "TestSupport.h"

#include <cstdlib>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

using eng::FileUtils;
using eng::Value;
using eng::ValueMap;
using eng::ValueVector;
using testsupport::readRaw;
using testsupport::writeRaw;

namespace {

// Each test gets its own resources and writable folder, and the process-wide settings come back.
class FileUtilsTest : public testing::Test {
protected:
    void SetUp() override {
        savedSearchPaths = files.getSearchPaths();
        savedResolutions = files.getResolutionFolders();
        files.setWritablePath(scratch / "data");
    }
    void TearDown() override {
        files.setSearchPaths(savedSearchPaths);
        files.setResolutionFolders(savedResolutions);
        files.setWritablePath("");
    }

    FileUtils& files = FileUtils::getInstance();
    // Being a member, it is built before SetUp runs and destroyed after TearDown, so it outlives
    // the settings that point into it.
    testsupport::ScratchFolder scratch;
    std::vector<std::string> savedSearchPaths;
    std::vector<std::string> savedResolutions;
};

// The name ends up in the name of the generated test, so it must be unique within its table and
// made of letters, digits and underscores.
struct LookupCase {
    const char* name;
    std::vector<std::string> existing;  // files created, relative to the scratch folder
    const char* wanted;
    const char* expected;  // relative to the scratch folder; empty: not found
};

class SearchPathLookup : public FileUtilsTest, public testing::WithParamInterface<LookupCase> {};

TEST_P(SearchPathLookup, FindsTheRightFile) {
    const LookupCase& c = GetParam();
    for (const std::string& file : c.existing) writeRaw(scratch / file, file);
    files.setSearchPaths({scratch / "first", scratch / "second"});
    files.setResolutionFolder("w1080");
    // The first character decides: if there is one, the relative name is placed under the scratch
    // folder.
    const std::string expected = *c.expected ? scratch / c.expected : "";
    EXPECT_EQ(files.fullPathForFilename(c.wanted), expected);
    EXPECT_EQ(files.isFileExist(c.wanted), !expected.empty());
}

// Search paths are tried in order, and within each one the resolution folder comes before the
// plain folder. So first/w1080/dice.png beats first/dice.png, but first/dice.png beats
// second/w1080/dice.png, because the second path is not reached once the first has a match. In the
// last case dice.png is itself a folder, made to hold "inside", and a folder does not count as a
// match.
INSTANTIATE_TEST_SUITE_P(
    Resources, SearchPathLookup,
    testing::Values(
        LookupCase{"ResolutionFolderFirst", {"first/dice.png", "first/w1080/dice.png"}, "dice.png", "first/w1080/dice.png"},
        LookupCase{"PlainWhenNoResolutionCopy", {"first/dice.png"}, "dice.png", "first/dice.png"},
        LookupCase{"EarlierSearchPathWins", {"first/dice.png", "second/w1080/dice.png"}, "dice.png", "first/dice.png"},
        LookupCase{"LaterSearchPath", {"second/w1080/sounds/merge.mp3"}, "sounds/merge.mp3", "second/w1080/sounds/merge.mp3"},
        LookupCase{"Missing", {"first/other.png"}, "dice.png", ""},
        LookupCase{"FolderIsNoFile", {"first/dice.png/inside"}, "dice.png", ""}),
    [](const testing::TestParamInfo<LookupCase>& testCase) { return std::string(testCase.param.name); });

TEST_F(FileUtilsTest, AbsoluteNamesAndEmptyNames) {
    // An absolute name skips the search and comes back unchanged even when nothing is there, so a
    // path returned for one does not prove that the file exists.
    EXPECT_EQ(files.fullPathForFilename("/no/such/file.png"), "/no/such/file.png");
    EXPECT_FALSE(files.isFileExist("/no/such/file.png"));
    EXPECT_EQ(files.fullPathForFilename(""), "");
    writeRaw(scratch / "here.txt", "x");
    EXPECT_TRUE(files.isFileExist(scratch / "here.txt"));
}

TEST_F(FileUtilsTest, SearchPathsEndWithSlash) {
    // The slash is added only where it is missing: "res" becomes "res/", while "other/" keeps its
    // single one. The flag in the next call puts the new path ahead of the others.
    files.setSearchPaths({"res", "other/"});
    files.addSearchPath("front", true);
    EXPECT_EQ(files.getSearchPaths(), (std::vector<std::string>{"front/", "res/", "other/"}));
    files.setSearchPaths({});
    EXPECT_EQ(files.getSearchPaths(), std::vector<std::string>{""});
}

TEST_F(FileUtilsTest, WritablePathIsCreatedWithTrailingSlash) {
    // Neither "profile" nor "nested" exists yet, so the parent has to be created along with the
    // folder itself.
    files.setWritablePath(scratch / "profile/nested");
    const std::string path = files.getWritablePath();
    EXPECT_EQ(path, scratch / "profile/nested/");
    EXPECT_TRUE(files.isDirectoryExist(path));
}

// Remembers one environment variable and puts it back when the scope ends, also when a failed
// ASSERT leaves the test early. Without it, a changed HOME would carry over into later tests of
// the same process.
class EnvironmentGuard {
public:
    // Only the pointer is kept, so the variable's name must outlive the guard; a string literal
    // does.
    explicit EnvironmentGuard(const char* variable) : name(variable) {
        // The value is copied because a later setenv may invalidate the pointer that getenv
        // returned.
        if (const char* value = std::getenv(variable)) saved = value;
    }
    ~EnvironmentGuard() {
        if (saved) ::setenv(name, saved->c_str(), 1);
        else ::unsetenv(name);
    }
    // A copy would restore the variable a second time, at the end of another scope.
    EnvironmentGuard(const EnvironmentGuard&) = delete;
    EnvironmentGuard& operator=(const EnvironmentGuard&) = delete;

private:
    const char* name;
    // Stays empty if the variable was not set, so that the destructor unsets it rather than
    // leaving it set to an empty text.
    std::optional<std::string> saved;
};

TEST_F(FileUtilsTest, DefaultWritablePathFollowsXdgThenHome) {
    EnvironmentGuard dataHome("XDG_DATA_HOME");
    EnvironmentGuard home("HOME");
    files.setWritablePath("");

    ::setenv("XDG_DATA_HOME", (scratch / "xdg").c_str(), 1);
    EXPECT_EQ(files.getWritablePath(), scratch / "xdg/pipstacks/");
    EXPECT_TRUE(files.isDirectoryExist(scratch / "xdg/pipstacks"));

    // A relative XDG_DATA_HOME is to be ignored, like an unset one.
    ::setenv("XDG_DATA_HOME", "relative/place", 1);
    ::setenv("HOME", (scratch / "home").c_str(), 1);
    // setWritablePath is not called again between the two checks, so the default must be worked
    // out from the environment on each call and not remembered from the first.
    EXPECT_EQ(files.getWritablePath(), scratch / "home/.local/share/pipstacks/");
    EXPECT_TRUE(files.isDirectoryExist(scratch / "home/.local/share/pipstacks"));
}

TEST_F(FileUtilsTest, FolderAndFileOperations) {
    EXPECT_TRUE(files.createDirectory(scratch / "a/b/c"));
    EXPECT_TRUE(files.createDirectory(scratch / "a/b/c"));  // already there is fine
    EXPECT_TRUE(files.isDirectoryExist(scratch / "a/b/c"));
    EXPECT_FALSE(files.isDirectoryExist(scratch / "a/b/none"));

    writeRaw(scratch / "a/file", "content");
    // A plain file already holds this name, so no folder can be made there; only an existing
    // folder counts as success.
    EXPECT_FALSE(files.createDirectory(scratch / "a/file"));
    EXPECT_TRUE(files.renameFile(scratch / "a/file", scratch / "a/b/moved"));
    EXPECT_EQ(readRaw(scratch / "a/b/moved"), "content");
    // The source was moved by the first rename, so there is nothing left to move.
    EXPECT_FALSE(files.renameFile(scratch / "a/file", scratch / "a/again"));

    EXPECT_TRUE(files.removeFile(scratch / "a/b/moved"));
    EXPECT_FALSE(files.removeFile(scratch / "a/b/moved"));
    EXPECT_FALSE(files.removeFile(scratch / "a/b"));  // folders are not removed this way
}

TEST_F(FileUtilsTest, WholeFileReads) {
    // The length is passed because construction from a plain literal would stop at the NUL after
    // "PK". The reads below must likewise go by size and not by terminator.
    const std::string bytes("PK\0\x01\xff tail", 9);
    writeRaw(scratch / "res/blob.bin", bytes);
    writeRaw(scratch / "res/empty.txt", "");
    files.setSearchPaths({scratch / "res"});

    EXPECT_EQ(files.getStringFromFile("blob.bin"), bytes);
    const std::vector<std::uint8_t> data = files.getDataFromFile("blob.bin");
    EXPECT_EQ(std::string(data.begin(), data.end()), bytes);
    // An empty file and a missing one give the same result, so a caller that must tell them apart
    // has to ask isFileExist.
    EXPECT_EQ(files.getStringFromFile("empty.txt"), "");
    EXPECT_EQ(files.getStringFromFile("missing.txt"), "");
    EXPECT_TRUE(files.getDataFromFile("missing.txt").empty());
}

TEST_F(FileUtilsTest, DictionaryRoundTripThroughAFile) {
    // The value of "best" is above the largest 32-bit int, 2147483647, so it is held as a double;
    // the cells mix a bool with a fraction to check that an array keeps the kind of each element.
    const ValueMap map{{"0", Value(120)}, {"best", Value(3000000000.0)}, {"name", Value("wood")},
                       {"cells", Value(ValueVector{Value(true), Value(61.5)})}};
    const std::string path = files.getWritablePath() + "score.plist";
    ASSERT_TRUE(files.writeValueMapToFile(map, path));
    EXPECT_EQ(files.getValueMapFromFile(path), map);
    // Nothing but the file itself is left in the folder.
    EXPECT_EQ(testsupport::namesStartingWith(files.getWritablePath(), "score.plist"),
              std::vector<std::string>{"score.plist"});
}

TEST_F(FileUtilsTest, AbsentDictionaryIsEmptyAndNothingIsMoved) {
    testing::internal::CaptureStderr();
    EXPECT_TRUE(files.getValueMapFromFile(files.getWritablePath() + "none.plist").empty());
    EXPECT_TRUE(files.getValueVectorFromFile("none.plist").empty());
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "a first start has no files, which is no fault";
    EXPECT_TRUE(testsupport::namesStartingWith(files.getWritablePath(), "none.plist").empty());
}

TEST_F(FileUtilsTest, ArraysAreReadFromSearchPaths) {
    // The list is stored only in the resolution folder, so reading it by its bare name shows that
    // array reads use the same lookup as other resources.
    writeRaw(scratch / "res/w1080/list.plist", eng::plist::write(Value(ValueVector{Value(1), Value("b")})).value_or(""));
    files.setSearchPaths({scratch / "res"});
    files.setResolutionFolder("w1080");
    EXPECT_EQ(files.getValueVectorFromFile("list.plist"), (ValueVector{Value(1), Value("b")}));
}

struct DamagedCase {
    const char* name;
    // A std::string rather than a C string, because one of the contents starts with a NUL byte.
    std::string content;
};

class DamagedDictionary : public FileUtilsTest, public testing::WithParamInterface<DamagedCase> {};

TEST_P(DamagedDictionary, IsEmptyAndQuarantinedWithItsBytes) {
    const std::string folder = files.getWritablePath() + "GamesData/";
    ASSERT_TRUE(files.createDirectory(folder));
    writeRaw(folder + "GameSloat_1.plist", GetParam().content);

    testing::internal::CaptureStderr();
    // The read itself does the quarantine, so stderr has to be captured before it, and the name is
    // free for a new save as soon as it returns.
    EXPECT_TRUE(files.getValueMapFromFile(folder + "GameSloat_1.plist").empty());
    const std::string said = testing::internal::GetCapturedStderr();

    EXPECT_FALSE(files.isFileExist(folder + "GameSloat_1.plist"));
    // The part after "damaged-" is chosen at run time, so the copy is found by its prefix; the
    // message checked below must name that same copy.
    const std::vector<std::string> moved = testsupport::namesStartingWith(folder, "GameSloat_1.plist.damaged-");
    ASSERT_EQ(moved.size(), 1u);
    // Compared inside EXPECT_TRUE because EXPECT_EQ would print both contents on a mismatch, and
    // the oversize one is longer than kMaxBytes.
    EXPECT_TRUE(readRaw(folder + moved.front()) == GetParam().content);
    EXPECT_NE(said.find("files: \"" + folder + "GameSloat_1.plist\" is damaged; it was moved aside to \"" + folder +
                        moved.front() + "\""),
              std::string::npos)
        << said;
}

std::string deepDocument() {
    std::string text = "<plist>";
    // The loop includes kMaxDepth itself, so it opens kMaxDepth + 1 arrays, one more than the
    // reader accepts.
    for (int i = 0; i <= eng::plist::kMaxDepth; ++i) text += "<array>";
    for (int i = 0; i <= eng::plist::kMaxDepth; ++i) text += "</array>";
    return text + "</plist>";
}

// Damaged covers more than broken XML. The array document is well formed but has the wrong root
// for a dictionary, and the oversize one is refused for its length alone: its text already takes
// up kMaxBytes before the tags are added.
INSTANTIATE_TEST_SUITE_P(
    Files, DamagedDictionary,
    testing::Values(DamagedCase{"EmptyFile", ""},
                    DamagedCase{"MalformedXml", "<plist><dict><key>score</key><integer>12</dict>"},
                    DamagedCase{"BinaryGarbage", std::string("\x00\x01\xfe\xff", 4)},
                    DamagedCase{"RootIsArray", "<plist><array><integer>1</integer></array></plist>"},
                    DamagedCase{"TooDeep", deepDocument()},
                    DamagedCase{"Oversize", "<plist><string>" + std::string(eng::plist::kMaxBytes, 'x') +
                                                "</string></plist>"}),
    [](const testing::TestParamInfo<DamagedCase>& testCase) { return std::string(testCase.param.name); });

TEST_F(FileUtilsTest, QuarantineNeverOverwritesEarlierCopies) {
    const std::string path = scratch / "save.plist";
    writeRaw(path, "first");
    // Quarantine moves the file, so the next writeRaw creates a new one under the old name. The
    // second call follows at once, so a copy's name cannot depend on a coarse clock alone.
    const std::string firstCopy = files.quarantineFile(path);
    writeRaw(path, "second");
    const std::string secondCopy = files.quarantineFile(path);
    ASSERT_FALSE(firstCopy.empty());
    ASSERT_FALSE(secondCopy.empty());
    EXPECT_NE(firstCopy, secondCopy);
    EXPECT_EQ(readRaw(firstCopy), "first");
    EXPECT_EQ(readRaw(secondCopy), "second");
    EXPECT_EQ(files.quarantineFile(scratch / "absent.plist"), "");
}

// Opening a pipe for reading waits for a writer that never comes; the reads must not.
TEST_F(FileUtilsTest, APipeInPlaceOfAFileIsNeverWaitedOn) {
    const std::string pipe = scratch / "UserDefault.xml";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    ::alarm(20);  // a read that waits ends the test program instead of the whole run
    // The two plain reads must leave the pipe in place, since the dictionary read after them needs
    // it; only that one moves a file aside.
    EXPECT_TRUE(files.getStringFromFile(pipe).empty());
    EXPECT_TRUE(files.getDataFromFile(pipe).empty());
    EXPECT_TRUE(files.getValueMapFromFile(pipe).empty());
    ::alarm(0);
    // A stored dictionary that is a pipe is damaged: it is moved aside, so the next save can land.
    EXPECT_EQ(testsupport::namesStartingWith(scratch.folder(), "UserDefault.xml.damaged-").size(), 1u);
    EXPECT_TRUE(files.writeValueMapToFile(ValueMap{{"a", Value(1)}}, pipe));
    EXPECT_EQ(eng::valueAt(files.getValueMapFromFile(pipe), "a").asInt(), 1);
}

TEST_F(FileUtilsTest, AFolderInPlaceOfADictionaryIsLeftWhereItIs) {
    ASSERT_TRUE(files.createDirectory(scratch / "score.plist"));
    EXPECT_TRUE(files.getValueMapFromFile(scratch / "score.plist").empty());
    // Unlike a pipe, a folder may hold other files, so it is not treated as a damaged save and
    // keeps its name.
    EXPECT_TRUE(files.isDirectoryExist(scratch / "score.plist"));
    EXPECT_TRUE(testsupport::namesStartingWith(scratch.folder(), "score.plist.damaged-").empty());
}

TEST_F(FileUtilsTest, FailedWriteLeavesNoTemporary) {
    // The rename step fails when the target is a folder; the temporary file must go away.
    ASSERT_TRUE(files.createDirectory(scratch / "taken"));
    // The text goes to a temporary file first and is then renamed over the target, so a reader
    // never meets a half-written file under the real name.
    EXPECT_FALSE(files.writeStringToFile("new", scratch / "taken"));
    // Here the temporary file cannot even be created: a write does not make missing parent
    // folders.
    EXPECT_FALSE(files.writeStringToFile("new", scratch / "missing-folder/score.plist"));
    EXPECT_FALSE(files.writeValueMapToFile(ValueMap{{"a", Value(1)}}, ""));
    EXPECT_TRUE(testsupport::namesStartingWith(scratch.folder(), "taken.tmp").empty());
}

// A save that fails is said on the terminal and counted, whether it was written at once or by the
// background writer, so that a run can tell that it kept nothing; a file that keeps failing is
// said once until it is saved again.
TEST_F(FileUtilsTest, FailedSavesAreSaidAndCounted) {
    writeRaw(scratch / "a-file", "a file where a folder should be");
    // Gives both ways of saving one result. The asynchronous branch waits and drains before it
    // returns, because the callback writes to a local of this call.
    const auto save = [&](const std::string& path, bool isAsync) {
        if (!isAsync) return files.writeValueMapToFile(ValueMap{{"a", Value(1)}}, path);
        std::optional<bool> result;
        files.writeValueMapToFileAsync(ValueMap{{"a", Value(1)}}, path, [&](bool ok) { result = ok; });
        eng::BackgroundWriter::getInstance().waitUntilIdle();
        eng::MainThread::drainCompletions();
        // If the callback never ran this gives true, which fails the EXPECT_FALSE of the caller
        // instead of passing for a reported failure.
        return result.value_or(true);
    };
    struct Case {
        std::string folder;
        const char* why;
    };
    const Case cases[] = {{scratch / "a-file/", "Not a directory"}, {scratch / "missing-folder/", "No such file or directory"}};
    for (const Case& c : cases) {
        for (bool isAsync : {false, true}) {
            // Each way of saving has its own file name because a message is said once per path;
            // with a shared name the second round would be silent.
            const std::string path = c.folder + (isAsync ? "later.plist" : "now.plist");
            const std::size_t before = files.getFailedWriteCount();
            testing::internal::CaptureStderr();
            EXPECT_FALSE(save(path, isAsync)) << path;
            EXPECT_FALSE(save(path, isAsync)) << path;
            const std::string said = testing::internal::GetCapturedStderr();
            // Both failures count although only the first is said: the count rises by 2, while the
            // first and the last place of the message in the output are the same.
            EXPECT_EQ(files.getFailedWriteCount(), before + 2) << path;
            const std::string line = "files: could not save \"" + path + "\": " + c.why;
            EXPECT_NE(said.find(line), std::string::npos) << said;
            EXPECT_EQ(said.find(line), said.rfind(line)) << "said once: " << said;
        }
    }
    // Once the folder is usable the file saves; a later failure is said again.
    const std::string path = scratch / "missing-folder/now.plist";
    // This path already failed in the loop above, so its message is used up. Only the successful
    // save below makes the last failure speak again.
    ASSERT_TRUE(files.createDirectory(scratch / "missing-folder"));
    EXPECT_TRUE(save(path, false));
    std::filesystem::remove_all(scratch / "missing-folder");
    testing::internal::CaptureStderr();
    EXPECT_FALSE(save(path, false));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("could not save"), std::string::npos);
}

TEST_F(FileUtilsTest, AStoredDictionaryThatCannotBeReadIsSaid) {
    writeRaw(scratch / "a-file", "a file where a folder should be");
    // Two ways to be unreadable: the first path runs through a plain file, the second is a folder.
    // Both differ from a file that is merely absent, which stays silent.
    ASSERT_TRUE(files.createDirectory(scratch / "UserDefault.xml"));
    for (const std::string& path : {scratch / "a-file/UserDefault.xml", scratch / "UserDefault.xml"}) {
        testing::internal::CaptureStderr();
        EXPECT_TRUE(files.getValueMapFromFile(path).empty());
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find("files: cannot read \"" + path + "\""), std::string::npos) << said;
    }
}

}  // namespace
