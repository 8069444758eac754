// The main function of every test program that needs wx and a display: starts wx without
// running its main loop and runs the tests inside an active event loop.
#include "WxTest.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <wx/evtloop.h>

int main(int argc, char** argv)
{
    testing::InitGoogleMock(&argc, argv);
    if (testing::GTEST_FLAG(list_tests))
        return RUN_ALL_TESTS();

    if (!StartWx(argc, argv))
        return 2;

    int result = 0;
    {
        wxGUIEventLoop loop;
        wxEventLoopActivator activate(&loop);
        result = RUN_ALL_TESTS();
    }
    StopWx();
    return result;
}
