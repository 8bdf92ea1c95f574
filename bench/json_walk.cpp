// simdjson's on-demand parser over the JSON lines on the standard
// input, each value of each object visited, as the measure make is held
// to: prints the number of objects, or exits 1 where one is not an
// object of strings and integers.
#include <cstdint>
#include <cstdio>
#include <simdjson.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The whole input, read straight into the parser's padded buffer: in
// one go where its size is known, a growing copy otherwise.
simdjson::padded_string read_all(int fd)
{
	struct stat st {};
	if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
		simdjson::padded_string bytes(
		    static_cast<std::size_t>(st.st_size));
		std::size_t have = 0;
		ssize_t got = 0;
		while (have < bytes.size() &&
		    (got = read(fd, bytes.data() + have, bytes.size() - have)) >
		        0)
			have += static_cast<std::size_t>(got);
		if (have == bytes.size())
			return bytes;
	}
	std::string copy;
	char block[1 << 16];
	ssize_t got = 0;
	while ((got = read(fd, block, sizeof block)) > 0)
		copy.append(block, static_cast<std::size_t>(got));
	return simdjson::padded_string(copy);
}

// Every key and value of the object; false for any other value.
bool visit(simdjson::ondemand::object object, std::uint64_t &sum)
{
	for (auto field : object) {
		std::string_view key;
		if (field.unescaped_key().get(key) != simdjson::SUCCESS)
			return false;
		sum += key.size();
		simdjson::ondemand::value value = field.value();
		std::string_view text;
		std::int64_t number = 0;
		if (value.get_string().get(text) == simdjson::SUCCESS)
			sum += text.size();
		else if (value.get_int64().get(number) == simdjson::SUCCESS)
			sum += static_cast<std::uint64_t>(number);
		else
			return false;
	}
	return true;
}

} // namespace

int main()
{
	simdjson::padded_string json = read_all(STDIN_FILENO);
	simdjson::ondemand::parser parser;
	simdjson::ondemand::document_stream stream;
	if (parser.iterate_many(json).get(stream) != simdjson::SUCCESS)
		return 1;
	std::uint64_t objects = 0, sum = 0;
	for (auto document : stream) {
		simdjson::ondemand::object object;
		if (document.get_object().get(object) != simdjson::SUCCESS ||
		    !visit(object, sum))
			return 1;
		objects++;
	}
	std::printf("%llu objects (%llu)\n",
	    static_cast<unsigned long long>(objects),
	    static_cast<unsigned long long>(sum));
	return 0;
}
