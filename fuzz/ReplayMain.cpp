// In the ordinary build each fuzz target is a test program: it runs its reader once over every
// file of the folders (or the files) it is given, so that an input that once crashed it, kept in
// the corpus, fails the test suite if the fault comes back.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdint>
#include <cstdio>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv);
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

int main(int argc, char** argv)
{
    LLVMFuzzerInitialize(&argc, &argv);
    QStringList files;
    for (int i = 1; i < argc; ++i) {
        const QFileInfo info(QString::fromLocal8Bit(argv[i]));
        if (!info.isDir()) {
            files << info.filePath();
            continue;
        }
        for (const QFileInfo& entry :
             QDir(info.filePath()).entryInfoList(QDir::Files | QDir::Hidden, QDir::Name))
            files << entry.filePath();
    }
    for (const QString& path : files) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "cannot read %s\n", qPrintable(path));
            return 1;
        }
        const QByteArray bytes = file.readAll();
        std::fprintf(stderr, "%s\n", qPrintable(path));
        LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.constData()),
                               size_t(bytes.size()));
    }
    std::printf("%lld inputs read\n", static_cast<long long>(files.size()));
    return files.isEmpty() ? 1 : 0;
}
