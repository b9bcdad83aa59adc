#pragma once

#include <string>

namespace velomark {

// What the machine description needs of the tree view that shows it: keyed
// nodes, each added under the node with its parent key.
class InfoTree {
public:
    virtual ~InfoTree() = default;
    virtual void clear() = 0;
    // An empty parentKey adds a top-level node. Texts are UTF-8.
    virtual void addNode(const std::string& parentKey, const std::string& key, const std::string& text) = 0;
};

} // namespace velomark
