// Script texts as the interpreter compiles them (they arrive with updates and from the database), and
// the same text as a report expression evaluated against an empty program. Programs are compiled, not
// run: a script may loop for as long as its author wants.
#include "fuzz/FuzzInput.h"
#include "platform/script/Script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const auto environment = [] {
        auto env = std::make_shared<script::Environment>();
        env->addObject(QStringLiteral("TAMaster"));
        env->addFunction(
            QStringLiteral(
                "function ExecuteFunction(const MethodName: String; var Params, Val: Variant): String"),
            [](QVariantList&) { return QVariant(); });
        return env;
    }();
    static const auto empty = script::Program::compile(QStringLiteral("begin end."), environment);
    const QString text = fuzz::text(data, size);
    script::CompileError error;
    if (const auto program = script::Program::compile(text, environment, &error)) {
        program->functions();
        program->variables();
    }
    script::Instance instance(empty);
    instance.setVariableResolver([](const QString&, QVariant* v) {
        *v = 1;
        return true;
    });
    instance.evaluate(text);
    return 0;
}
