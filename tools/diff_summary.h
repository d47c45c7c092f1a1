// A short account, for people, of where a rewritten package differs from the one it came from.
#ifndef VANTREL_TOOLS_DIFF_SUMMARY_H
#define VANTREL_TOOLS_DIFF_SUMMARY_H

#include <string>
#include <vector>

namespace vantrel_cli {

// Both sizes and the places where after differs from before: runs of changed bytes,
// found by walking both files and re-aligning after each change (which finds replaced name
// entries of another length as well as shifted header words). Lists at most maxPlaces.
std::string SummaryText(const std::string& beforeName, const std::vector<char>& before,
                        const std::string& afterName, const std::vector<char>& after,
                        int maxPlaces);

}  // namespace vantrel_cli

#endif
