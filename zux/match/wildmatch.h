// The wildcard matcher of zux: shell-style patterns (`*` across separators,
// `?`, `[SET]` with ranges, negation and escapes, `\` escapes) with the DOS
// endings "*.*" and "*.", and the test for wildcard characters.
#pragma once

#include <stdint.h>

// 1 when the whole of `string` matches the whole of `pattern`, else 0.
// Non-zero `ignore_case` folds A-Z to a-z and nothing else.
int dd_match(const char* string, const char* pattern, int ignore_case);
// 1 when `p` holds a `*`, `?` or `[` not escaped by a preceding `\`.
int dd_iswild(const char* p);

// Counts the steps of the recursive matcher since the program started, so
// that tests and benchmarks can see how much work a pattern costs.
extern uint32_t dd_match_steps;
