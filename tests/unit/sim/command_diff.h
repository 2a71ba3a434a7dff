#pragma once
// Which recorded commands of two frames differ: those outside one longest common subsequence of
// the two lists, found by Myers' greedy search for the shortest edit script.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "gfx/recording_surface.h"

// A hash of the fields that tell commands apart; equal commands hash alike.
uint64_t CommandHash(const DrawCommand& command);

// The indices of the commands of `a` and of `b` outside one longest common subsequence of the
// two (compared by their hashes, then in full), in no particular order. Beyond `limit`
// differences every command between the common start and the common end counts as changed.
void ChangedCommands(const std::vector<DrawCommand>& a, const std::vector<uint64_t>& a_hashes,
                     const std::vector<DrawCommand>& b, const std::vector<uint64_t>& b_hashes, size_t limit,
                     std::vector<size_t>& only_in_a, std::vector<size_t>& only_in_b);
