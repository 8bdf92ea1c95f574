#!/bin/sh
# cppcheck over all of the project's code; any finding fails.
set -eu
cd "$(dirname "$0")/.."
common="--enable=warning,style,performance,portability --error-exitcode=1
--inline-suppr --suppress=missingIncludeSystem -q"
# shellcheck disable=SC2086
cppcheck $common --std=c++20 --language=c++ -I include -I recordio \
	-I tools/loginrec -I tests/support -I tests/model -I tests/fault \
	lib recordio tools fuzz
# GoogleTest's macros are given simple stand-ins so the test bodies are
# checked; test parameters are then read through calls cppcheck cannot
# follow, so it takes their members for unused.
# shellcheck disable=SC2086
cppcheck $common --std=c++20 --language=c++ -I include -I recordio \
	-I tools/loginrec -I tests/support -I tests/model -I tests/fault \
	"-DTEST(a,b)=void a##_##b()" "-DTEST_F(a,b)=void a##_##b()" \
	"-DTEST_P(a,b)=void a##_##b()" "-DINSTANTIATE_TEST_SUITE_P(...)=" \
	--suppress=unusedStructMember tests
# shellcheck disable=SC2086
cppcheck $common --std=c99 --language=c -I include examples tests/install/consumer.c
echo "cppcheck: clean"
