#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <fmt/format.h>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "commands.hpp"
#include "fields.hpp"

namespace loginrec {
namespace {

// An error in the input, reported with the line it is on.
struct InputError : std::runtime_error {
	using std::runtime_error::runtime_error;
};

std::string text_field(
    const nlohmann::json &j, const char *key, std::size_t width)
{
	auto it = j.find(key);
	if (it == j.end())
		return {};
	if (!it->is_string())
		throw InputError(fmt::format("{} is not a string", key));
	auto bytes = unescape(it->get<std::string>());
	if (!bytes)
		throw InputError(
		    fmt::format("{} has a malformed \\x escape", key));
	if (bytes->size() > width)
		throw InputError(
		    fmt::format("{} is longer than {} bytes", key, width));
	return *bytes;
}

std::int64_t time_field(const nlohmann::json &j)
{
	auto it = j.find("time");
	if (it == j.end())
		return 0;
	if (it->is_number_integer() && !it->is_number_unsigned())
		return it->get<std::int64_t>();
	if (it->is_number_unsigned() &&
	    it->get<std::uint64_t>() <= static_cast<std::uint64_t>(INT64_MAX))
		return static_cast<std::int64_t>(it->get<std::uint64_t>());
	if (it->is_number_unsigned() ||
	    (it->is_number_float() &&
	        std::trunc(it->get<double>()) == it->get<double>()))
		throw InputError(
		    "time is out of range for a signed 64-bit integer");
	throw InputError("time is not an integer");
}

recordio::Record parse_record(const std::string &line)
{
	nlohmann::json j;
	try {
		j = nlohmann::json::parse(line);
	} catch (const nlohmann::json::parse_error &e) {
		throw InputError(fmt::format("bad JSON: {}", e.what()));
	}
	if (!j.is_object())
		throw InputError("not a JSON object");
	auto items = j.items();
	auto unknown =
	    std::find_if(items.begin(), items.end(), [](const auto &item) {
		    const std::string &k = item.key();
		    return k != "line" && k != "name" && k != "host" &&
		        k != "time";
	    });
	if (unknown != items.end())
		throw InputError(
		    fmt::format("unknown key \"{}\"", escape(unknown.key())));
	return {text_field(j, "line", recordio::line_width),
	    text_field(j, "name", recordio::name_width),
	    text_field(j, "host", recordio::host_width), time_field(j)};
}

std::string encode_input(
    std::istream &in, const std::string &input_name, recordio::ByteOrder order)
{
	std::string out;
	std::string line;
	for (std::size_t number = 1; std::getline(in, line); number++) {
		if (line.find_first_not_of(" \t\r") == std::string::npos)
			continue;
		try {
			auto bytes =
			    recordio::encode(parse_record(line), order);
			out.append(reinterpret_cast<const char *>(bytes.data()),
			    bytes.size());
		} catch (const InputError &e) {
			throw InputError(fmt::format(
			    "{}:{}: {}", input_name, number, e.what()));
		}
	}
	if (in.bad())
		throw std::runtime_error(input_name + ": read error");
	return out;
}

mode_t default_file_mode()
{
	mode_t mask = ::umask(0);
	::umask(mask);
	return 0666 & ~mask;
}

// Writes beside the target and renames into place, so a failure never
// leaves a partial file under the target's name.
void replace_file(const std::string &path, const std::string &bytes)
{
	std::string temp = path + ".XXXXXX";
	int fd = ::mkostemp(temp.data(), O_CLOEXEC);
	if (fd < 0)
		throw std::runtime_error(
		    fmt::format("{}: {}", escape(path), std::strerror(errno)));
	bool ok = ::fchmod(fd, default_file_mode()) == 0 &&
	    recordio::write_all(fd, bytes) && ::fsync(fd) == 0;
	int err = errno;
	if (::close(fd) != 0 && ok) {
		ok = false;
		err = errno;
	}
	if (ok && ::rename(temp.c_str(), path.c_str()) == 0)
		return;
	if (ok)
		err = errno;
	::unlink(temp.c_str());
	throw std::runtime_error(
	    fmt::format("{}: {}", escape(path), std::strerror(err)));
}

} // namespace

int make(const MakeOptions &options)
{
	std::string bytes;
	try {
		if (options.input.empty()) {
			bytes =
			    encode_input(std::cin, "<stdin>", options.order);
		} else {
			std::ifstream in(options.input, std::ios::binary);
			if (!in) {
				fmt::print(stderr, "loginrec: {}: {}\n",
				    escape(options.input),
				    std::strerror(errno));
				return 2;
			}
			bytes = encode_input(
			    in, escape(options.input), options.order);
		}
	} catch (const InputError &e) {
		fmt::print(stderr, "loginrec: {}\n", e.what());
		return 2;
	} catch (const std::runtime_error &e) {
		fmt::print(stderr, "loginrec: {}\n", e.what());
		return 1;
	}

	try {
		if (options.output.empty()) {
			if (!recordio::write_all(STDOUT_FILENO, bytes))
				throw std::runtime_error(std::strerror(errno));
		} else {
			replace_file(options.output, bytes);
		}
	} catch (const std::runtime_error &e) {
		fmt::print(stderr, "loginrec: {}\n", e.what());
		return 1;
	}
	return 0;
}

} // namespace loginrec
