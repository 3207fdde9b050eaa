// A `tmux` of the test's own, first on the PATH while the test runs, that replies as the
// test's script says: for the tests of what the host asks tmux.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace zant::host::testing {

class FakeTmux : public ::testing::Test {
 protected:
  void SetUp() override {
    directory_ =
        std::filesystem::temp_directory_path() / ("zant_fake_tmux_" + std::to_string(getpid()));
    std::filesystem::create_directories(directory_);
    const char* path = std::getenv("PATH");
    saved_path_ = path != nullptr ? path : "";
    setenv("PATH", (directory_.string() + ":" + saved_path_).c_str(), 1);
  }
  void TearDown() override {
    setenv("PATH", saved_path_.c_str(), 1);
    std::filesystem::remove_all(directory_);
  }
  void reply_with(const std::string& script) {
    const std::filesystem::path tmux = directory_ / "tmux";
    std::ofstream(tmux) << "#!/bin/sh\n" << script << "\n";
    std::filesystem::permissions(tmux, std::filesystem::perms::owner_all);
  }

 private:
  std::filesystem::path directory_;
  std::string saved_path_;
};

}  // namespace zant::host::testing
