#include "input/ready.hpp"

#include <utility>

namespace loginrec {

ReadyFile ready_to_read(Source file, Use use, const ReadOptions &options)
{
	FileFacts given = file.facts();
	// A history is read from its end: a stream is read once, whole, into
	// a file of the tool's own, and then read as a file is.
	if (use == Use::history && given.stream())
		file = Source::copied(file);
	if (options.layout_check && file.decompressible())
		file =
		    Source::decompressed(file, options.limits.decoder_memory);
	ReadyFile ready{std::move(file), given, std::nullopt};
	ready.refusal = refusal(ready.source, use, options.layout_check);
	if (!ready.refusal)
		ready.order = order_to_read(ready.source, options.order);
	return ready;
}

} // namespace loginrec
