/*
 * Turns a tree of layout nodes into live sizers, notebooks and page containers. Build walks down
 * from a container: the top node's sizer is set on it, nested ones are added to the sizer above,
 * and each notebook page starts again with a container of its own. A node with an unknown name
 * builds nothing.
 */
#include "gui/widgets/LayoutTree.h"

#include "base/Log.h"
#include "base/Utf8.h"
#include "gui/Container.h"
#include "gui/Sizer.h"
#include "gui/widgets/Notebook.h"

LayoutChild::LayoutChild(LayoutNode&& node) : pointer(new LayoutNode(std::move(node))), kind(1) {}

LayoutChild& LayoutChild::operator=(LayoutChild&& other) noexcept {
    if (this != &other) {
        // The node held so far would be lost once pointer is overwritten. A component is not owned
        // and is left alone.
        if (kind == 1) delete Node();
        pointer = other.pointer;
        kind = other.kind;
        other.pointer = nullptr;
    }
    return *this;
}

LayoutChild::~LayoutChild() {
    if (kind == 1) delete static_cast<LayoutNode*>(pointer);
}

namespace {
// The cast relies on Build handing down only sizers that were created here.
AlignSizer* Attach(int32_t orientation, Container* container, Sizer* parentSizer) {
    auto* sizer = new AlignSizer(orientation);
    if (container)
        container->SetSizer(sizer);
    else
        static_cast<AlignSizer*>(parentSizer)->AddSizer(sizer, -1, 0);
    return sizer;
}

void ReportShape(const std::string& notebook, const char* what) {
    if (LogLevel >= 1)
        LogMessageTwoUTF8Args(1, L"GUI layout: a page of the notebook in \"%s\" is skipped (%s)", notebook.c_str(),
                              what);
}
}  // namespace

void LayoutNode::Build(Container* container, Sizer* parentSizer) {
    if (!container && !parentSizer) return;
    if (name == "h" || name == "v") {
        AlignSizer* sizer = Attach(name == "h" ? 0 : 1, container, parentSizer);
        for (LayoutChild& child : children) {
            if (LayoutNode* node = child.Node())
                node->Build(nullptr, sizer);
            else if (Component* component = child.GetComponent())
                sizer->Add(component, -1, 0);
        }
        return;
    }
    if (name != "notebook") return;
    AlignSizer* sizer = Attach(0, container, parentSizer);
    auto* notebook = new Notebook();
    sizer->Add(notebook, -1, 0);
    for (LayoutChild& child : children) {
        // Every page is a node whose first child is the page's layout.
        LayoutNode* pageNode = child.Node();
        if (!pageNode) {
            ReportShape(name, "a component in place of a page");
            continue;
        }
        // Only the page's first child is used as its layout; further ones are ignored.
        LayoutNode* content = pageNode->children.empty() ? nullptr : pageNode->children.front().Node();
        if (!content) {
            ReportShape(name, "a page without a layout");
            continue;
        }
        auto* page = new Container("tab");
        notebook->AddTab(pageNode->name, page, true);
        // The layout fills the page's own container, so no parent sizer is passed.
        content->Build(page, nullptr);
    }
}

void BuildLayoutTree(Container* container, LayoutNode& node) { node.Build(container, nullptr); }
