#include "support/process_runner.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace sw::test {

ProgramResult RunProgram(const TempDir& dir, const std::string& program,
                         const std::vector<std::string>& arguments, bool display,
                         const std::string& stdoutPath) {
    std::vector<std::string> environment;
    for (char** variable = environ; *variable != nullptr; ++variable) {
        const std::string entry = *variable;
        const bool isDisplay = entry.starts_with("DISPLAY=") ||
                               entry.starts_with("WAYLAND_DISPLAY=") ||
                               entry.starts_with("QT_QPA_PLATFORM=");
        if (display || !isDisplay) {
            environment.push_back(entry);
        }
    }
    std::vector<char*> envp;
    for (std::string& entry : environment) {
        envp.push_back(entry.data());
    }
    envp.push_back(nullptr);
    std::vector<std::string> argumentCopies = {program};
    argumentCopies.insert(argumentCopies.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& argument : argumentCopies) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);

    const std::string out = stdoutPath.empty() ? dir.file("stdout.txt") : stdoutPath;
    const std::string err = dir.file("stderr.txt");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t child = 0;
    ProgramResult result;
    if (posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), envp.data()) == 0) {
        int status = 0;
        waitpid(child, &status, 0);
        result.Status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    posix_spawn_file_actions_destroy(&actions);
    result.Out = stdoutPath.empty() ? ReadText(out) : std::string();
    result.Err = ReadText(err);
    return result;
}

std::filesystem::path Xdt99Dir() {
    return FixturesDir().parent_path() / "tools" / "xdt99";
}

ProgramResult RunXdt99(const TempDir& dir, const std::string& tool,
                       const std::vector<std::string>& arguments) {
    std::vector<std::string> all = {(Xdt99Dir() / tool).string()};
    all.insert(all.end(), arguments.begin(), arguments.end());
    return RunProgram(dir, "/usr/bin/python3", all);
}

}  // namespace sw::test
