#!/bin/sh
# cppcheck over all of the project's code; any finding fails.
set -eu
cd "$(dirname "$0")/.."
common="--enable=warning,style,performance,portability --error-exitcode=1
--inline-suppr --suppress=missingIncludeSystem -q"
code=$(git ls-files lib recordio tools fuzz | grep -E '\.(c|cpp)$')
module_tests=$(echo "$code" | grep '_test\.cpp$')
code=$(echo "$code" | grep -v '_test\.cpp$')
# shellcheck disable=SC2086
cppcheck $common --std=c++20 --language=c++ -I include -I recordio \
	-I tools/loginrec -I tests/support -I tests/model -I tests/fault \
	$code
# GoogleTest's macros are given simple stand-ins so the test bodies are
# checked; test parameters are then read through calls cppcheck cannot
# follow, so it takes their members for unused.  A test builds its
# cases with plain loops where an algorithm would hide what they are.
# shellcheck disable=SC2086
cppcheck $common --std=c++20 --language=c++ -I include -I recordio \
	-I tools/loginrec -I tests/support -I tests/model -I tests/fault \
	"-DTEST(a,b)=void a##_##b()" "-DTEST_F(a,b)=void a##_##b()" \
	"-DTEST_P(a,b)=void a##_##b()" "-DINSTANTIATE_TEST_SUITE_P(...)=" \
	--suppress=unusedStructMember --suppress=useStlAlgorithm \
	tests $module_tests
# shellcheck disable=SC2086
cppcheck $common --std=c99 --language=c -I include examples tests/install/consumer.c
echo "cppcheck: clean"
