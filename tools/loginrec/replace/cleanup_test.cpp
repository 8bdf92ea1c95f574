// The stopping signals held off while a file is made and named: what
// runs with them blocked returns its value, and they are as they were
// once it has.
#include <csignal>
#include <gtest/gtest.h>

#include "replace/cleanup.hpp"

namespace loginrec {
namespace {

bool blocked(int signal)
{
	sigset_t now;
	sigemptyset(&now);
	sigprocmask(SIG_BLOCK, nullptr, &now);
	return sigismember(&now, signal) == 1;
}

TEST(StoppingSignals, AreBlockedWhileAFileIsMadeAndAsTheyWereAfter)
{
	ASSERT_FALSE(blocked(SIGTERM));
	int made = with_stopping_signals_blocked([] {
		EXPECT_TRUE(blocked(SIGTERM));
		EXPECT_TRUE(blocked(SIGINT));
		EXPECT_TRUE(blocked(SIGHUP));
		return 7;
	});
	EXPECT_EQ(made, 7);
	EXPECT_FALSE(blocked(SIGTERM));
	EXPECT_FALSE(blocked(SIGINT));
}

} // namespace
} // namespace loginrec
