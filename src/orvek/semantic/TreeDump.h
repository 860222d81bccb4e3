#pragma once
// A structural dump of syntax trees, one node per line with its written
// fields, children indented below: what the corpus goldens and the developer
// tool show (the source printer drops formats, flags and kinds).
#include <string>

class INode;

std::string DumpTree(const INode* node, unsigned indent = 0);
