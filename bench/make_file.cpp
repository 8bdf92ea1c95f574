// make_file N PATH: a record file of N plausible records.
#include <cstdlib>
#include <string>
#include <vector>

#include "recordio/record_files.hpp"

// Builds all N records in memory before encoding and writing them in one go, so memory grows with
// N.
int main(int argc, char **argv)
{
	if (argc != 3)
		return 2;
	long long n = std::strtoll(argv[1], nullptr, 10);
	std::vector<recordio::Record> records;
	records.reserve(static_cast<std::size_t>(n));
	// Lines repeat every 100 records: record 100 is on pts/0 again, 100 seconds after record 0.
	for (long long i = 0; i < n; i++)
		records.push_back({"pts/" + std::to_string(i % 100), "user",
		    "host.example.org", 1797955757 + i});
	recordio::write_file(argv[2], recordio::encode_file(records));
	return 0;
}
