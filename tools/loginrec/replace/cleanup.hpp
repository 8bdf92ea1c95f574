// The temporary file a stopping signal removes before it ends the tool:
// every signal whose default action ends the process and that a handler
// can catch.  SIGKILL cannot be caught, nor can signals 32 and 33, which
// the C library keeps for itself.
#pragma once

#include <string>

namespace loginrec {

// From now on, a stopping signal removes the pending file first.  A
// signal the tool was started with ignored (as under nohup) stays so,
// as does SIGXFSZ, which the tool ignores to see EFBIG instead.
void remove_pending_file_on_stopping_signals();

// The file a stopping signal removes, by its name in its directory; an
// empty name for none.  Set with the stopping signals blocked.
void set_pending_file(int directory, const std::string &name);

// Runs make with the stopping signals blocked: a file it creates cannot
// be left behind between its creation and set_pending_file().
template <typename Make> auto with_stopping_signals_blocked(Make make);

// For the template above.
class StoppingSignalsBlocked {
public:
	StoppingSignalsBlocked();
	StoppingSignalsBlocked(const StoppingSignalsBlocked &) = delete;
	StoppingSignalsBlocked &operator=(
	    const StoppingSignalsBlocked &) = delete;
	~StoppingSignalsBlocked();

private:
	unsigned char saved_[128]; // a sigset_t
};

template <typename Make> auto with_stopping_signals_blocked(Make make)
{
	StoppingSignalsBlocked blocked;
	return make();
}

} // namespace loginrec
