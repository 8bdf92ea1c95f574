/*
 * Works out which machine each file of a run belongs to. The options' callbacks store into a
 * MachineArguments while the command line is parsed; resolve_machines(), called afterwards, groups
 * the files by directory or puts them all under one machine, then drops the machines no pattern
 * matches. Mistakes in either step leave as CLI::ValidationError naming the option.
 */
#include "cli/fleet.hpp"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <filesystem>
#include <fnmatch.h>

#include "rules/bounds.hpp"
#include "text/escape.hpp"

namespace loginrec {
namespace {

// The directory a file lies in, as written, and the machine it names:
// its last component.
struct Directory {
	std::filesystem::path path;
	std::string machine;
};

Directory directory_of(const std::string &file)
{
	if (file == "-")
		throw CLI::ValidationError("--machines",
		    "- (standard input) lies in no directory to name its "
		    "machine: give --machine NAME for it");
	// Normalised by its text alone, without looking at the disk: "logs//web1/./wtmp" and
	// "logs/web1/wtmp" both give logs/web1, while symbolic links are not followed.
	std::filesystem::path parent =
	    std::filesystem::path(file).lexically_normal().parent_path();
	std::string machine = parent.filename().string();
	// "wtmp" and "./wtmp" have no parent left after normalising, "/wtmp" has the root, whose last
	// component is empty, and "../wtmp" gives "..".
	if (machine.empty() || machine == "." || machine == "..")
		throw CLI::ValidationError("--machines",
		    file +
		        ": names each file's machine by the directory it "
		        "lies in, and this one names none: give it as "
		        "DIR/FILE, or use --machine NAME");
	if (machine.size() > longest_machine_name)
		throw CLI::ValidationError("--machines",
		    file +
		        ": its directory's name is longer than a machine's, " +
		        std::to_string(longest_machine_name) + " bytes");
	return {parent, machine};
}

std::vector<Machine> by_directory(const std::vector<std::string> &files)
{
	std::vector<Machine> machines;
	// Runs parallel to machines: the directory at an index is the one that first named the machine
	// at that index, so both must grow together.
	std::vector<std::filesystem::path> directories;
	for (const std::string &file : files) {
		Directory d = directory_of(file);
		auto same = std::find_if(machines.begin(), machines.end(),
		    [&](const Machine &m) { return m.name == d.machine; });
		if (same == machines.end()) {
			machines.push_back({d.machine, {}});
			directories.push_back(d.path);
			// The push may have moved the vector's elements, and same was its end anyway, so the
			// iterator is taken afresh.
			same = machines.end() - 1;
		}
		const std::filesystem::path &first =
		    directories[static_cast<std::size_t>(
		        same - machines.begin())];
		// logs/a/web1 and logs/b/web1 would otherwise be merged into one history of a machine
		// web1. The paths are compared as written, so a relative and an absolute path to one
		// directory count as two.
		if (first != d.path)
			throw CLI::ValidationError("--machines",
			    first.string() + " and " + d.path.string() +
			        " both name machine " + d.machine +
			        ": give the files of one of them with "
			        "--machine NAME in a run of their own");
		same->files.push_back(file);
	}
	return machines;
}

bool matched(const std::vector<std::string> &patterns, const std::string &name)
{
	// No pattern at all means every machine; with several, one match is enough.
	return patterns.empty() ||
	    std::any_of(
	        patterns.begin(), patterns.end(), [&](const std::string &p) {
		        // Without flags, "*" also matches a slash and a leading dot in the name.
		        return ::fnmatch(p.c_str(), name.c_str(), 0) == 0;
	        });
}

} // namespace

void add_machine_options(CLI::App &app, MachineArguments &given)
{
	CLI::Option *machines = app.add_flag("--machines", given.by_directory,
	    "A fleet's histories: each file is of the machine its directory "
	    "names (logs/web1/wtmp), each machine's files a history of their "
	    "own; a MACHINE column shows it");
	CLI::Option *machine =
	    app.add_option_function<std::string>(
	           "--machine",
	           [&given](const std::string &text) {
		           // The length is that of the name with its escapes undone, not of the text
		           // typed.
		           std::optional<std::string> name = unescape(text);
		           if (!name || name->empty() ||
		               name->size() > longest_machine_name)
			           throw CLI::ValidationError("--machine",
			               (text.empty() ? "" : text + ": ") +
			                   "a machine's name is 1 to " +
			                   std::to_string(
			                       longest_machine_name) +
			                   " bytes");
		           given.name = *name;
	           },
	           "The files are all of machine NAME, shown in a MACHINE "
	           "column (not with --machines)")
	        ->option_text("NAME");
	// One call is enough, as the parser makes the exclusion hold in both directions.
	machines->excludes(machine);
	// Each pattern is kept with its escapes undone, as the machine names it is compared with are.
	// As for other repeated options, allow_extra_args(false) stops it from taking the files that
	// follow.
	app.add_option_function<std::vector<std::string>>(
	       "--machine-pattern",
	       [&given](const std::vector<std::string> &texts) {
		       for (const std::string &text : texts) {
			       std::optional<std::string> glob = unescape(text);
			       if (!glob)
				       throw CLI::ValidationError(
				           "--machine-pattern",
				           text + ": malformed hex escape");
			       given.patterns.push_back(*glob);
		       }
	       },
	       "Only the machines whose name the glob TEXT matches (again "
	       "for any of several)")
	    ->option_text("GLOB")
	    ->allow_extra_args(false)
	    ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
}

std::vector<Machine> resolve_machines(
    const MachineArguments &given, const std::vector<std::string> &files)
{
	// Without either option the only machine has an empty name, which a pattern such as "web*"
	// would drop along with all the files.
	if (!given.by_directory && !given.name && !given.patterns.empty())
		throw CLI::ValidationError("--machine-pattern",
		    "picks among machines: give --machines or --machine too");
	std::vector<Machine> machines = given.by_directory
	    ? by_directory(files)
	    : std::vector<Machine>{{given.name.value_or(""), files}};
	// Done last, so files of machines left out have still passed the directory checks. The order
	// of the rest is kept, and none may remain.
	std::erase_if(machines,
	    [&](const Machine &m) { return !matched(given.patterns, m.name); });
	return machines;
}

} // namespace loginrec
