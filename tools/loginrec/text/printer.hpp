// What a command prints, item by item, whatever the layout: begin before
// the first item, item for each, end after the last.  Each kind of item
// has one factory, which picks the printer for the print style's layout
// once; no printer asks which layout it is.
#pragma once

#include <string_view>

namespace loginrec {

template <typename Thing> class Printer {
public:
	Printer() = default;
	Printer(const Printer &) = delete;
	Printer &operator=(const Printer &) = delete;
	virtual ~Printer() = default;

	// The header, where the layout and the style have one.
	virtual void begin() {}
	virtual void item(const Thing &thing) = 0;
	// What follows the last item: a table's total.
	virtual void end() {}

	// In a fleet's run, the machine the items to come are from; name
	// outlives them.
	void from_machine(std::string_view name) { machine_ = name; }

protected:
	std::string_view machine() const { return machine_; }

private:
	std::string_view machine_;
};

} // namespace loginrec
