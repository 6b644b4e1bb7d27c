// rvscript FILE: compiles a script file, runs its main block with a WriteLn host procedure that prints,
// and prints a compile error as "(line,column) message". Exit code 0 on success, 1 on a compile
// error, 2 on a run-time error, 3 when the file cannot be read.
#include "platform/script/Script.h"

#include <QCoreApplication>
#include <QFile>
#include <QTextStream>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTextStream err(stderr);
    const QStringList args = app.arguments();
    if (args.size() != 2) {
        err << "Aufruf: rvscript DATEI\n";
        return 3;
    }
    QFile file(args.at(1));
    if (!file.open(QIODevice::ReadOnly)) {
        err << QStringLiteral("Die Datei \"%1\" kann nicht gelesen werden.\n").arg(args.at(1));
        return 3;
    }
    const QString text = QString::fromUtf8(file.readAll());
    auto env = std::make_shared<script::Environment>();
    env->addFunction(QStringLiteral("procedure WriteLn(const S: String)"), [](QVariantList& a) {
        const QByteArray line = a.value(0).toString().toUtf8();
        std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
        std::fputc('\n', stdout);
        return QVariant();
    });
    script::CompileError error;
    const auto program = script::Program::compile(text, env, &error);
    if (!program) {
        std::fflush(stdout);
        QTextStream(stdout) << error.toString() << "\n";
        return 1;
    }
    script::Instance instance(program);
    if (!instance.execute()) {
        std::fflush(stdout);
        const script::RuntimeError e = instance.lastError();
        err << QStringLiteral("Laufzeitfehler in Zeile %1: %2 (%3)\n")
                   .arg(e.line)
                   .arg(e.message, e.className);
        return 2;
    }
    std::fflush(stdout);
    return 0;
}
