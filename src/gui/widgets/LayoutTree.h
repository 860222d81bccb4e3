#pragma once
// A small tree that says how a container's components are arranged: rows
// ("h"), columns ("v") and tabbed pages ("notebook"), with components that
// the caller created as leaves. Building it creates only the sizers,
// notebooks and page containers; the tree itself is dropped afterwards.
#include <cstdint>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

class Component;
class Container;
class Sizer;
class LayoutNode;

// A node it owns (kind 1) or a component it does not (kind 0).
class LayoutChild {
public:
    LayoutChild(LayoutNode* node) : pointer(node), kind(1) {}
    LayoutChild(LayoutNode&& node);
    LayoutChild(Component* component) : pointer(component), kind(0) {}
    LayoutChild(LayoutChild&& other) noexcept : pointer(other.pointer), kind(other.kind) { other.pointer = nullptr; }
    LayoutChild& operator=(LayoutChild&& other) noexcept;
    LayoutChild(const LayoutChild&) = delete;
    LayoutChild& operator=(const LayoutChild&) = delete;
    ~LayoutChild();

    LayoutNode* Node() const { return kind == 1 ? static_cast<LayoutNode*>(pointer) : nullptr; }
    Component* GetComponent() const { return kind == 0 ? static_cast<Component*>(pointer) : nullptr; }

    void* pointer;
    int32_t kind;
};

class LayoutNode {
public:
    template <typename... Children>
    requires(sizeof...(Children) <= 8 && (std::is_constructible_v<LayoutChild, Children&&> &&
                                          ...)) explicit LayoutNode(std::string name, Children&&... entries)
        : name(std::move(name)) {
        children.reserve(sizeof...(Children));
        (children.emplace_back(std::forward<Children>(entries)), ...);
    }
    LayoutNode(LayoutNode&&) = default;
    LayoutNode& operator=(LayoutNode&&) = default;

    // Exactly one of container and parentSizer is given.
    void Build(Container* container, Sizer* parentSizer);

    std::string name;
    std::vector<LayoutChild> children;
};

// The tree stays with the caller.
void BuildLayoutTree(Container* container, LayoutNode& node);
