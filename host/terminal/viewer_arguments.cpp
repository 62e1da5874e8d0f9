#include "host/terminal/viewer_arguments.h"

#include "host/compiler/compile_run.h"
#include "host/terminal/command_tail.h"
#include "host/viewer_file/texts_file.h"
#include "host/loader/built_document.h"

namespace {

bool IsDosSwitch(const std::string& argument) {
    return argument.size() > 1 && argument[0] == '/' && argument.find('/', 1) == std::string::npos;
}

}  // namespace

bool ParseViewerArguments(int count, const char* const* arguments, ViewerArguments& viewer, std::string& error) {
    viewer = ViewerArguments{};
    int at = 0;
    for (; at < count && std::string(arguments[at]).compare(0, 2, "--") == 0; ++at) {
        const OptionRead read = ReadViewerOption(arguments[at], viewer.Options, error);
        if (read == OptionRead::Refused) return false;
        if (read == OptionRead::NotOne) {
            error = std::string(arguments[at]) + ": no such option (the options are --texts, --format and --blink)";
            return false;
        }
    }
    if (at < count && !IsDosSwitch(arguments[at])) viewer.Options.Document = arguments[at++];
    if (viewer.Options.Document.empty() && viewer.Options.Format) {
        error = "--format names the format of a DOCUMENT, and none is named";
        return false;
    }
    viewer.Options.Quiet = true;
    return DosCommandTail(count - at, arguments + at, viewer.Tail, error);
}

bool MakeViewerData(const ViewerArguments& viewer, CarriedData& carried, std::string& error) {
    if (!viewer.Options.Document.empty()) {
        const CompileResult result = RunCompiler(viewer.Options);
        if (result.Status != 0) {
            error = result.Faults;
            if (!error.empty() && error.back() == '\n') error.pop_back();
            return false;
        }
        carried = result.Carried;
        return true;
    }
    ViewerTexts texts = ProjectTexts();
    if (!viewer.Options.Texts.empty()) {
        if (!ReadTextsFromFile(viewer.Options.Texts, texts, error)) return false;
    }
    const bool bright = viewer.Options.Blink == BlinkBit::Ice || (!viewer.Options.BlinkNamed && DocumentImageBrightBackgrounds);
    return MakeCarriedData(std::vector<uint8_t>(DocumentImage, DocumentImage + DocumentImageBytes), texts, bright,
                           carried, error);
}
