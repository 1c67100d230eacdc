// No test here starts a browser: the desktop opener is given a harmless program instead of
// xdg-open.

#include <stdlib.h>

#include <future>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sys/wait.h>

#include "engine/core/Log.h"
#include "engine/platform/DesktopUrlOpener.h"

#include "TempDir.h"

namespace {

using engine::DesktopUrlOpener;
using engine::LogType;

// Captures the log from construction on, so tests can count lines, and owns a temporary directory
// for the recorder's output.
class DesktopOpener : public ::testing::Test {
 protected:
  DesktopOpener() { log_.SetCapture(true); }

  // Opens with `program` and waits until it has ended; returns its wait status.
  int OpenAndWait(DesktopUrlOpener& opener, const std::string& url) {
    // Shared because an observer held in a std::function must be copyable and a promise is not.
    // Each call installs a fresh one, as a promise can be set only once.
    auto exited = std::make_shared<std::promise<int>>();
    std::future<int> status = exited->get_future();
    // Installed before Open, since the program may end at once. The URL must be acceptable: with
    // no program started, nothing would set the promise and get() would wait forever.
    opener.SetExitObserver([exited](int s) { exited->set_value(s); });
    EXPECT_TRUE(opener.Open(url)) << url;
    return status.get();
  }

  engine::Log log_;
  testutil::TempDir dir_;
};

TEST_F(DesktopOpener, RefusesAnythingButHttpsUrls) {
  const std::string record = (dir_ / "argv").string();
  // Any program started would inherit this variable and write the record file, so a missing file
  // at the end shows that nothing ran.
  setenv("GD_ARGV_RECORD", record.c_str(), 1);
  DesktopUrlOpener opener(log_, ARGV_RECORDER);
  const struct {
    const char* what;
    std::string url;
  } cases[] = {
      {"plain http", "http://example.com/privacy"},
      {"file", "file:///etc/passwd"},
      {"javascript", "javascript:alert(1)"},
      {"scheme only", "https://"},
      {"empty", ""},
      {"upper-case scheme", "HTTPS://example.com"},
      {"space", "https://example.com/a b"},
      {"newline", "https://example.com/\nrm -rf"},
      {"tab", "https://example.com/\t"},
      {"quote", "https://example.com/\"x"},
      {"backslash", "https://example.com\\x"},
      {"non-ASCII", "https://ex\xc3\xa4mple.com"},
      {"leading space", " https://example.com"},
      {"option-like", "--help"},
  };
  for (const auto& c : cases) {
    log_.ClearCaptured();
    EXPECT_FALSE(DesktopUrlOpener::IsAcceptable(c.url)) << c.what;
    EXPECT_FALSE(opener.Open(c.url)) << c.what;
    const auto& lines = log_.Captured();
    ASSERT_EQ(lines.size(), 1u) << c.what;
    EXPECT_EQ(lines[0].type, LogType::Warning) << c.what;
    EXPECT_NE(lines[0].text.find("refused"), std::string::npos) << c.what;
    // The newline case is the one at stake: text taken from a URL must not be able to start a log
    // line of its own.
    EXPECT_EQ(lines[0].text.find('\n'), std::string::npos) << c.what << ": the log line stays one line";
  }
  EXPECT_FALSE(std::filesystem::exists(record)) << "a refused address must not start anything";
  unsetenv("GD_ARGV_RECORD");
}

TEST_F(DesktopOpener, AnAddressPastAnyRealLengthIsRefusedAndLoggedByItsStart) {
  const std::string record = (dir_ / "argv").string();
  setenv("GD_ARGV_RECORD", record.c_str(), 1);
  DesktopUrlOpener opener(log_, ARGV_RECORDER);
  const std::string base = "https://example.com/";
  const struct {
    size_t bytes;
    bool accepted;
  } cases[] = {{DesktopUrlOpener::MAX_URL_BYTES, true},
               {DesktopUrlOpener::MAX_URL_BYTES + 1, false},
               {200 * 1024, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes);
    // Pads to exactly c.bytes in total. The base has 20 characters, so the 204800-byte case adds
    // 204780.
    const std::string url = base + std::string(c.bytes - base.size(), 'a');
    EXPECT_EQ(DesktopUrlOpener::IsAcceptable(url), c.accepted);
    // The accepted length is not opened, because that would start the recorder and create the file
    // whose absence is checked at the end.
    if (c.accepted) continue;
    log_.ClearCaptured();
    EXPECT_FALSE(opener.Open(url));
    ASSERT_EQ(log_.Captured().size(), 1u);
    EXPECT_LT(log_.Captured()[0].text.size(), 400u) << "a long address must not make a long log line";
  }
  // A spawn that fails logs the address cut as well.
  DesktopUrlOpener missing(log_, (dir_ / "no-such-program").string());
  log_.ClearCaptured();
  const std::string longest = base + std::string(DesktopUrlOpener::MAX_URL_BYTES - base.size(), 'b');
  // Conditional because posix_spawn may report success although the program cannot be executed, as
  // under an emulator; the log is checked when Open does report failure.
  if (!missing.Open(longest)) {
    ASSERT_EQ(log_.Captured().size(), 1u);
    EXPECT_LT(log_.Captured()[0].text.size(), 400u);
  }
  EXPECT_FALSE(std::filesystem::exists(record)) << "a refused address must not start anything";
  unsetenv("GD_ARGV_RECORD");
}

TEST_F(DesktopOpener, PassesTheUrlAsOneArgumentWithoutAShell) {
  const std::string record = (dir_ / "argv").string();
  setenv("GD_ARGV_RECORD", record.c_str(), 1);
  DesktopUrlOpener opener(log_, ARGV_RECORDER);
  // Characters a shell would act on; no shell is involved, so they arrive untouched.
  const std::string url = "https://example.com/p?a=1&b=$(id);c='x'#frag%20";
  ASSERT_TRUE(DesktopUrlOpener::IsAcceptable(url));
  // Returns after the recorder has ended, so its file is complete before it is read below.
  const int status = OpenAndWait(opener, url);
  unsetenv("GD_ARGV_RECORD");
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);

  const std::string bytes = testutil::ReadFile(record);
  std::vector<std::string> fields;
  // Splits at the NUL that ends each field, for example "2", the program path and the URL. Since
  // the last field is terminated too, the search for an end succeeds for a complete record.
  for (size_t start = 0; start < bytes.size();) {
    const size_t end = bytes.find('\0', start);
    fields.push_back(bytes.substr(start, end - start));
    start = end + 1;
  }
  ASSERT_EQ(fields.size(), 3u);
  // An argument count of 2 is the program name plus one argument, so the URL was not split at its
  // & or ; characters.
  EXPECT_EQ(fields[0], "2");
  EXPECT_EQ(fields[2], url);
  EXPECT_TRUE(log_.Captured().empty());
}

TEST_F(DesktopOpener, AcceptedUrlStartsTheProgramAndItIsReaped) {
  DesktopUrlOpener opener(log_, "/bin/true");
  const int status = OpenAndWait(opener, "https://example.com/privacy");
  // WIFEXITED comes first because the exit code has a meaning only if the program was not ended by
  // a signal.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  // Reaped: the observer ran after waitpid collected the child.
  EXPECT_TRUE(log_.Captured().empty());
}

TEST_F(DesktopOpener, MissingProgramIsAnErrorLine) {
#ifdef GD_SPAWN_UNDER_EMULATOR
  GTEST_SKIP() << "qemu-user forks instead of vforking, so posix_spawn cannot see the exec fail";
#endif
  DesktopUrlOpener opener(log_, "/nonexistent/xdg-open");
  // Calls Open directly instead of OpenAndWait, as there is no child whose end could be awaited.
  EXPECT_FALSE(opener.Open("https://example.com"));
  // A program that cannot be started is logged as an Error naming its path, whereas a refused URL
  // is a Warning.
  ASSERT_EQ(log_.CapturedTexts(LogType::Error).size(), 1u);
  EXPECT_NE(log_.CapturedTexts(LogType::Error)[0].find("/nonexistent/xdg-open"), std::string::npos);
}

}  // namespace
