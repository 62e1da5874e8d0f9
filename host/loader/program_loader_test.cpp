#include "host/loader/program_loader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/machine.h"
#include "tests/support/sim_test_support.h"

namespace {

// The program loader runs an entry point until ExitToDos, which ends the
// run there: nothing after it runs. An entry point that returns has not
// exited.
void ExitThenDraw() {
    ExitToDos(3);
    const uint8_t cells[] = {'!', 0x4F};
    TextMove(0, cells, 2);
}

void ReturnWithoutExit() {}

TEST(ProgramLoader, ExitToDosEndsTheRun) {
    SimulatedPc pc;
    RunOutcome outcome = RunProgram(pc, ExitThenDraw);
    EXPECT_TRUE(outcome.Exited) << outcome.Why;
    EXPECT_EQ(pc.ExitCode(), 3);
    EXPECT_EQ(pc.TextMemory()[0], ' ') << "nothing after ExitToDos ran";
    EXPECT_EQ(pc.Trace().back().Kind, TraceKind::Exit);

    SimulatedPc other;
    outcome = RunProgram(other, ReturnWithoutExit);
    EXPECT_FALSE(outcome.Exited);
    EXPECT_NE(outcome.Why.find("without ending through ExitToDos"), std::string::npos) << outcome.Why;
}

// A document the writer refuses is an error, never a run on an empty block.
TEST(ProgramLoader, ADocumentThatCannotBeCarriedIsAFault) {
    for (size_t bytes : {size_t{0}, size_t{3}, size_t{24 * 160}, size_t{410 * 160}}) {
        try {
            ProjectCarriedData(std::vector<uint8_t>(bytes, 0x20), false);
            ADD_FAILURE() << bytes << " bytes were carried";
        } catch (const LoadFault& fault) {
            EXPECT_NE(std::string(fault.what()).find("a document of " + std::to_string(bytes) + " bytes"),
                      std::string::npos)
                << fault.what();
        }
    }
    const CarriedData carried = ProjectCarriedData(NumberedDocument(30), true);
    EXPECT_EQ(carried.Document, NumberedDocument(30));
}

}  // namespace
