#include "run_tool.hpp"

#include <algorithm>
#include <fcntl.h>
#include <grp.h>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

#include "recordio.hpp"

namespace test {

std::string read_file(const std::string &path)
{
	std::ifstream in(path, std::ios::binary);
	std::ostringstream s;
	s << in.rdbuf();
	return s.str();
}

ToolResult run_tool(const std::vector<std::string> &args,
    const std::string &stdin_bytes, const std::string &dir, bool unprivileged)
{
	const std::string in = dir + "/.stdin", out = dir + "/.stdout",
	                  err = dir + "/.stderr";
	recordio::write_file(in, stdin_bytes);

	std::vector<std::string> argv_s = {LOGINREC_BIN};
	argv_s.insert(argv_s.end(), args.begin(), args.end());
	std::vector<char *> argv(argv_s.size() + 1, nullptr);
	std::transform(argv_s.begin(), argv_s.end(), argv.begin(),
	    [](std::string &a) { return a.data(); });

	pid_t pid = fork();
	if (pid < 0)
		throw std::runtime_error("fork failed");
	if (pid == 0) {
		int fds[3] = {open(in.c_str(), O_RDONLY),
		    open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644),
		    open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644)};
		for (int i = 0; i < 3; i++)
			if (fds[i] < 0 || dup2(fds[i], i) < 0)
				_exit(127);
		const gid_t nobody = 65534;
		if (unprivileged && geteuid() == 0 &&
		    (setgroups(0, nullptr) != 0 || setgid(nobody) != 0 ||
		        setuid(nobody) != 0))
			_exit(127);
		if (chdir(dir.c_str()) != 0)
			_exit(127);
		execv(argv[0], argv.data());
		_exit(127);
	}
	int status = 0;
	waitpid(pid, &status, 0);
	ToolResult r;
	r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
	r.out = read_file(out);
	r.err = read_file(err);
	unlink(in.c_str());
	unlink(out.c_str());
	unlink(err.c_str());
	return r;
}

} // namespace test
