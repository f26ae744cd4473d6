#pragma once

#include <cstdint>
#include <random>
#include <vector>

namespace varnel::fuzz
{
using Bytes = std::vector<std::uint8_t>;

// Makes the same sequence of mutated inputs from the same seed on every machine, so that the
// ordinary test suite replays exactly the same cases each run. The mutations are the kinds that
// break readers: bit flips, random and truncated bytes, repeated and spliced ranges, numbers turned
// into NaN, infinities or enormous values, and the XML constructs that hang or crash parsers
// (entity declarations, deep nesting, stray quotes and brackets), plus a rewritten length field in
// binary frames.
class FuzzMutator
{
public:
    explicit FuzzMutator (std::uint64_t seed) : random (seed) {}

    // A mutant of corpus[index % corpus.size()] (one to four mutations; occasionally spliced with
    // another corpus entry).
    Bytes mutate (const std::vector<Bytes>& corpus, std::size_t index);

private:
    std::size_t below (std::size_t bound);
    void mutateOnce (Bytes& bytes, const std::vector<Bytes>& corpus);
    void replaceNumber (Bytes& bytes);
    void insertMarkup (Bytes& bytes);

    std::mt19937_64 random;
};
} // namespace varnel::fuzz
