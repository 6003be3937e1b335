// Loads arbitrary bytes as a script file and runs what loads over handlers
// that give the result a record asks for and jump where it says.
#include "engine/adv/core/CAdvCommandControl.h"
#include "fuzz/FuzzTempDir.h"

#include <cstdint>

namespace {

struct Handler : IAdvTranslator {
    CAdvCommandControl* control = nullptr;
    int32_t Execute(CAdvCommand& r) override
    {
        if (r.param[0] == 4)
            control->SetPosition(control->GetBranch(r.param[1], r.id));
        if (r.param[0] == 5)
            control->RemoveCurrent();
        return r.param[0] == 5 ? 4 : r.param[0];
    }
};

struct Factory : IAdvTranslatorFactory {
    Handler handler;
    IAdvTranslator* Create(int32_t type) override { return type % 3 ? &handler : nullptr; }
    void Release(IAdvTranslator*) override {}
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzTempDir();
    FuzzWriteFile("in.dat", data, size);
    Factory factory;
    CAdvCommandControl control(&factory);
    factory.handler.control = &control;
    if (!control.Load("in.dat"))
        return 0;
    for (int call = 0; call < 4 && control.Execute(); ++call) {
    }
    control.AddAsStart(CAdvCommand());
    control.SetPosition(1);
    control.Execute();
    return 0;
}
