// qm_orvek_classes: what the declaration passes make of Orvek sources.
//
//   qm_orvek_classes FILE...
//
// Every file is a unit of one compilation (a line starting with "// unit"
// starts a further unit inside a file). Prints the diagnostics with their
// lines, then per class its base, interfaces with offsets, size, slots,
// constructors, methods, member table and run-time type record. Exit code 1
// when there is an error.
#include <fstream>
#include <iostream>
#include <sstream>

#include "base/Log.h"
#include "base/Utf8.h"
#include "orvek/runtime/Registration.h"
#include "orvek/semantic/ClassReport.h"
#include "orvek/semantic/Nodes.h"
#include "orvek/treebuilder/CheckUnits.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << "usage: qm_orvek_classes FILE...\n";
        return 2;
    }
    SetLogLevel(1);
    orvekrt::RegisterBuiltinTypes();
    std::vector<UnitText> texts;
    for (int i = 1; i < argc; ++i) {
        std::ifstream in(argv[i], std::ios::binary);
        if (!in) {
            std::cerr << "cannot read " << argv[i] << "\n";
            return 1;
        }
        std::ostringstream s;
        s << in.rdbuf();
        for (UnitText& unit : SplitUnits(WStringFromUTF8(argv[i]), s.str())) texts.push_back(std::move(unit));
    }
    int status = 0;
    {
        CheckedUnits checked;
        const bool built = checked.Build(texts, true);
        for (const Diagnostic& d : checked.Context().diagnostics) {
            std::cout << (d.severity ? "error" : "warning") << " line " << checked.LineOf(d.first) << ": " << d.message
                      << "\n";
            if (d.severity) status = 1;
        }
        if (built)
            for (const ClassDef* cls : checked.Classes()) std::cout << DescribeClass(cls);
    }
    orvekrt::ShutdownBuiltinTypes();
    return status;
}
