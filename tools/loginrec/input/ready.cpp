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
	// Compressed data is never read as records: decompressed, a layer at
	// a time where it was compressed more than once, within the run's
	// budget.
	for (int layer = 0; layer < most_layers && file.decompressible();
	     layer++)
		file =
		    Source::decompressed(file, options.limits.decoder_memory);
	ReadyFile ready{std::move(file), given, std::nullopt,
	    recordio::ByteOrder::native, {}};
	if (ready.source.zeros_after() > 0)
		ready.notes.emplace_back(PaddingNote{ready.source.name(),
		    ready.source.compression(), ready.source.zeros_after()});
	ready.refusal = refusal(ready.source, use, options.layout_check);
	if (ready.refusal)
		return ready;
	OrderRead read = order_to_read(ready.source, options.order);
	ready.order = read.order;
	if (read.note)
		ready.notes.emplace_back(*read.note);
	return ready;
}

} // namespace loginrec
