/*
 * Gives the tests scratch folders, whole-file reading and writing, and a run of the invoke program
 * as a child process. run_invoke joins them: it writes the lines to a scratch file, runs the child
 * with its standard streams on files there, and splits the output into answers.
 */
#include "test_support.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

namespace velloquine::testing {

ScratchDir::ScratchDir() {
  std::random_device seed;
  const auto base = std::filesystem::temp_directory_path();
  for (;;) {
    path_ = base / ("velloquine-test-" + std::to_string(seed()));
    // False means the folder already exists, so another number is drawn; two runs never share a
    // folder.
    if (std::filesystem::create_directory(path_)) break;
  }
}

ScratchDir::~ScratchDir() {
  std::error_code ignored;
  // A test may have taken rights away from the folder, and removal needs them back. Errors go into
  // the ignored code because a destructor must not throw.
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ignored);
  std::filesystem::remove_all(path_, ignored);
}

void write_file(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
  if (!out) throw std::runtime_error("cannot write " + path);
}

// A file that cannot be opened reads as an empty text, with no error.
std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

std::vector<std::string> run_invoke(const std::vector<std::string>& lines,
                                    const std::map<std::string, std::string>& env,
                                    const std::vector<std::string>& options) {
  ScratchDir io;
  const std::string input = io.file("in.jsonl");
  const std::string output = io.file("out.jsonl");
  std::string text;
  for (const auto& line : lines) text += line + "\n";
  write_file(input, text);

  const pid_t child = fork();
  if (child == 0) {
    for (const auto& [name, value] : env) setenv(name.c_str(), value.c_str(), 1);
    // Done in the child before execv, since the new program inherits the redirected streams.
    if (!freopen(input.c_str(), "r", stdin) || !freopen(output.c_str(), "w", stdout)) _exit(127);
    std::vector<char*> argv;
    std::string program = VELLOQUINE_INVOKE;
    argv.push_back(program.data());
    // execv wants writable pointers, so the options are copied; the copies must not move once argv
    // points into them.
    std::vector<std::string> copies = options;
    for (auto& option : copies) argv.push_back(option.data());
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    // Reached only if execv fails. _exit keeps the child from running the parent's exit handlers.
    _exit(127);
  }
  int status = 0;
  waitpid(child, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) throw std::runtime_error("velloquine-invoke failed");

  std::vector<std::string> answers;
  std::istringstream in(read_file(output));
  for (std::string line; std::getline(in, line);) answers.push_back(line);
  return answers;
}

}  // namespace velloquine::testing
