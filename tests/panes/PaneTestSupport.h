#pragma once
// One QApplication for the pane tests (offscreen) and a temporary program
// folder that KOLM_HOME points at while a test runs.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include <QApplication>
#include <QImage>
#include <QLibraryInfo>
#include <QPaintEvent>
#include <QRegion>
#include <QString>
#include <QWidget>

#include "platform/CString.h"
#include "tests/panes/PaintRecorder.h"

inline QApplication* MakeQtApp()
{
    static int argc = 1;
    static char name[] = "panes_tests";
    static char* argv[] = {name, nullptr};
    // Only the platform plugin is loaded. The PDF engine would otherwise load the
    // image-format plugins for its JPEG compression, and with them loaded this
    // toolchain's leak checker can crash at exit reading their thread-local blocks.
    qputenv("QT_QPA_PLATFORM_PLUGIN_PATH", (QLibraryInfo::path(QLibraryInfo::PluginsPath) + "/platforms").toUtf8());
    QCoreApplication::setLibraryPaths({});
    return new QApplication(argc, argv);
}

inline QApplication* EnsureQtApp()
{
    static QApplication* app = MakeQtApp();
    return app;
}

class TempProgramFolder {
public:
    TempProgramFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "kolm-panes-XXXXXX").string();
        m_path = mkdtemp(pattern.data());
        setenv("KOLM_HOME", m_path.c_str(), 1);
    }
    ~TempProgramFolder()
    {
        unsetenv("KOLM_HOME");
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }
    TempProgramFolder(const TempProgramFolder&) = delete;
    TempProgramFolder& operator=(const TempProgramFolder&) = delete;

    std::string File(const std::string& name) const { return (m_path / name).string(); }
    CString Path(const std::string& name) const { return CString(File(name)); }

    std::vector<unsigned char> Read(const std::string& name) const
    {
        std::ifstream in(File(name), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    void Write(const std::string& name, const std::vector<unsigned char>& bytes) const
    {
        std::ofstream out(File(name), std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    void WriteText(const std::string& name, const std::string& text) const
    {
        std::ofstream out(File(name), std::ios::binary);
        out << text;
    }

private:
    std::filesystem::path m_path;
};

// The first page of a PDF rasterised by pdftoppm at dpi; a null image when
// pdftoppm is missing or fails.
inline QImage RenderPdfPage(const std::string& pdf, int dpi)
{
#ifdef KOLM_PDFTOPPM
    const std::string prefix = pdf + "-page";
    const std::string command =
        std::string(KOLM_PDFTOPPM) + " -r " + std::to_string(dpi) + " -png -singlefile '" + pdf + "' '" + prefix + "'";
    if (std::system(command.c_str()) != 0)
        return QImage();
    return QImage(QString::fromStdString(prefix + ".png"));
#else
    (void)pdf;
    (void)dpi;
    return QImage();
#endif
}

// Runs the posted events and the drawing they lead to.
inline void SettleEvents()
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}
