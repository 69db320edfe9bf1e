/*
 * Checks how TYBCFramework binds to the framework: which services it asks for and in what order,
 * the references it gives back, its start errors, its update task, its registration and
 * single-instance behaviour, the one-binding rule, and the callback objects. TStandIn wraps the
 * query function so each requested kind is recorded and the manager is swapped for a
 * TForwardingManager, which lets tests inspect the calls the framework makes on it. Tests that
 * build TYBCFramework without a query function use the framework export directly.
 */
#include <gtest/gtest.h>

#include <QObject>
#include <QThread>
#include <atomic>
#include <memory>
#include <stdexcept>
#include <vector>

#include "core/framework_binding.h"
#include "forwarding_manager.h"
#include "platform/window_directory.h"

namespace {

using ybc::ComPtr;

// Returns the callback's data bag; ybc::Check is applied to the call's status.
ComPtr<IYBCData> DataOf(IYBCCallback* callback) {
  ComPtr<IYBCData> data;
  ybc::Check(callback->GetData(data.Out()));
  return data;
}

// Reads a named string value out of a data bag.
std::u16string StringOf(IYBCData* data, const char16_t* name) {
  ybc::BStr value;
  ybc::Check(data->GetString(ybc::BStr(name), value.Out()));
  return value.Str();
}

// Reads a named integer value out of a data bag, starting from zero.
int64_t IntegerOf(IYBCData* data, const char16_t* name) {
  int64_t value = 0;
  ybc::Check(data->GetInt64(ybc::BStr(name), &value));
  return value;
}

// The framework's export, with the manager answered by a forwarding manager.
struct TStandIn {
  std::vector<int32_t> Kinds;
  ComPtr<ybc::test::TForwardingManager> Manager;

  TYBCFramework::TQueryInterface Query() {
    return [this](IYBCInterface** intf, int32_t kind) {
      Kinds.push_back(kind);
      YBCQueryInterface(intf, kind);
      // Only the manager is replaced: the wrapper adopts the reference the export returned, and
      // the caller gets the wrapper's root instead.
      if (kind == YBC_KIND_MANAGER && *intf != nullptr) {
        Manager = ComPtr<ybc::test::TForwardingManager>(
            new ybc::test::TForwardingManager(ComPtr<IYBCInterface>::Attach(*intf).Query<IYBCManager>()));
        *intf = ComPtr<IYBCInterface>(Manager->Root()).Detach();
      }
    };
  }
};

// The requested kinds must come in exactly this order.
TEST(FrameworkBinding, ObtainsTheFiveServicesInOrderByTheirIdentities) {
  TStandIn standIn;
  TYBCFramework framework(standIn.Query());
  EXPECT_EQ(standIn.Kinds, (std::vector<int32_t>{2, 4, 3, 6, 5}));
  const std::pair<IYBCInterface*, int32_t> services[] = {{framework.Config.Get(), YBC_KIND_CONFIG2},
                                                         {framework.Debugger.Get(), YBC_KIND_DEBUGGER},
                                                         {framework.Internet.Get(), YBC_KIND_INTERNET},
                                                         {framework.Utils.Get(), YBC_KIND_UTILS}};
  // Each of the other four services is checked against a fresh query of its kind. Roots are
  // compared, since the stored pointer and the fresh one may be different interfaces of the same
  // object.
  for (const auto& [service, kind] : services) {
    ComPtr<IYBCInterface> root;
    YBCQueryInterface(root.Out(), kind);
    ASSERT_TRUE(root) << kind;
    EXPECT_EQ(ComPtr<IYBCInterface>(service).Query<IYBCInterface>(), root) << kind;
  }
  // The manager the framework keeps must be the wrapper, so later tests can watch its calls.
  EXPECT_EQ(static_cast<IYBCManager*>(standIn.Manager.Get()), framework.Manager.Get());
}

// The Utils reference count is read as AddRef's result minus one, with the extra reference
// released at once. The framework must hold exactly one more while it lives, and none after.
TEST(FrameworkBinding, ReleasesItsReferencesAtTheEnd) {
  ComPtr<IYBCInterface> utils;
  YBCQueryInterface(utils.Out(), YBC_KIND_UTILS);
  ASSERT_TRUE(utils);
  const uint32_t before = utils->AddRef() - 1;
  utils->Release();
  {
    TYBCFramework framework;
    EXPECT_EQ(utils->AddRef() - 1, before + 1);
    utils->Release();
  }
  EXPECT_EQ(utils->AddRef() - 1, before);
  utils->Release();
}

// A kind answered with 0 must be a start error, and so must a data object handed back where the
// debugger is asked for.
TEST(FrameworkBinding, AMissingOrWrongServiceIsAStartError) {
  const TYBCFramework::TQueryInterface missingInternet = [](IYBCInterface** intf, int32_t kind) {
    YBCQueryInterface(intf, kind == YBC_KIND_INTERNET ? 0 : kind);
  };
  EXPECT_THROW(TYBCFramework{missingInternet}, std::runtime_error);
  const TYBCFramework::TQueryInterface dataForLog = [](IYBCInterface** intf, int32_t kind) {
    YBCQueryInterface(intf, kind == YBC_KIND_DEBUGGER ? YBC_KIND_DATA : kind);
  };
  EXPECT_THROW(TYBCFramework{dataForLog}, ybc::FrameworkError);
}

TEST(FrameworkBinding, UpdateTaskIsReplacedOnInstallAndRemovedAtTheEnd) {
  // Points the update server at a local address for this test only; it is unset at the end.
  qputenv("YBC_UPDATE_SERVER", "http://127.0.0.1:8123/");
  TStandIn standIn;
  {
    TYBCFramework framework(standIn.Query());
    framework.InstallUpdateTask();
    framework.InstallUpdateTask();
    // Installing twice makes two distinct callbacks, so the second install hands the manager a new
    // task rather than the same one.
    ASSERT_EQ(standIn.Manager->UpdateCallbacks.size(), 2u);
    EXPECT_TRUE(standIn.Manager->UpdateCallbacks[0]);
    EXPECT_TRUE(standIn.Manager->UpdateCallbacks[1]);
    EXPECT_NE(standIn.Manager->UpdateCallbacks[0], standIn.Manager->UpdateCallbacks[1]);
    const ComPtr<IYBCData> data = DataOf(standIn.Manager->UpdateCallbacks[1].Get());
    int32_t count = 0;
    ybc::Check(data->GetCount(&count));
    // The description bag must hold exactly four values, with the names in this order.
    EXPECT_EQ(count, 4);
    const char16_t* names[] = {u"type", u"url", u"interval", u"interval2"};
    for (int32_t i = 0; i < 4; ++i) {
      ybc::BStr name;
      ybc::Check(data->GetName(i, name.Out()));
      EXPECT_EQ(name.Str(), names[i]) << "values in this order";
    }
    EXPECT_EQ(StringOf(data.Get(), u"type"), u"UPDATE");
    // The server's trailing slash does not produce a double slash before update/update.conf.
    EXPECT_EQ(StringOf(data.Get(), u"url"), u"http://127.0.0.1:8123/update/update.conf");
    EXPECT_EQ(IntegerOf(data.Get(), u"interval"), 600000);
    EXPECT_EQ(IntegerOf(data.Get(), u"interval2"), 86400000);
  }
  // Destroying the framework adds one more SetUpdateCallback, with no callback.
  ASSERT_EQ(standIn.Manager->UpdateCallbacks.size(), 3u);
  EXPECT_FALSE(standIn.Manager->UpdateCallbacks[2]) << "finalisation removes the task";
  qunsetenv("YBC_UPDATE_SERVER");
  const QString built = QStringLiteral(YBC_UPDATE_SERVER);
  // With the variable gone, the description URL comes from the build's server, or is empty when
  // the build names none.
  EXPECT_EQ(UpdateDescriptionUrl(), built.isEmpty() ? QString() : built + QStringLiteral("/update/update.conf"));
}

// A build that names no update server asks none: no placeholder host is ever polled.
TEST(FrameworkBinding, WithoutAnUpdateServerNoUpdateTaskIsMade) {
  // Skipped when the build names an update server, because the variable cannot then make the
  // address empty.
  if (!QStringLiteral(YBC_UPDATE_SERVER).isEmpty()) GTEST_SKIP() << "this build names an update server";
  qunsetenv("YBC_UPDATE_SERVER");
  EXPECT_TRUE(UpdateServerAddress().isEmpty());
  EXPECT_TRUE(UpdateDescriptionUrl().isEmpty());
  TStandIn standIn;
  {
    TYBCFramework framework(standIn.Query());
    framework.InstallUpdateTask();
    EXPECT_TRUE(standIn.Manager->UpdateCallbacks.empty());
  }
  EXPECT_TRUE(standIn.Manager->UpdateCallbacks.empty()) << "nothing to remove at the end either";
}

// The values passed to the manager's RegisterApplication, as recorded by the forwarding manager.
TEST(FrameworkBinding, RegistersTheProgramsValues) {
  TStandIn standIn;
  TYBCFramework framework(standIn.Query());
  EXPECT_TRUE(framework.RegisterApplication());
  ASSERT_TRUE(standIn.Manager->Registration);
  const auto& r = *standIn.Manager->Registration;
  EXPECT_EQ(r.AppId, 1003);
  EXPECT_EQ(r.AppName, u"伏案宝");
  EXPECT_EQ(r.CheckRunning, YBC_TRUE);
  EXPECT_EQ(r.WindowClass, u"TYBCOfficeMainForm");
  EXPECT_EQ(r.WindowTitle, u"伏案宝");
  EXPECT_EQ(r.ActivateRunning, YBC_TRUE);
  EXPECT_TRUE(r.CookieEmpty);
}

// With no instance published, the first framework may start.
TEST(FrameworkBinding, ASecondStartEndsAndBringsTheRunningInstanceForward) {
  {
    TYBCFramework framework;
    EXPECT_TRUE(framework.RegisterApplication()) << "no other instance";
  }
  // The running instance's main window answers on a thread of its own.
  std::atomic<uint32_t> received{0};
  // The published window lives on its own thread, so it can answer the second framework's call
  // while the test thread waits in RegisterApplication.
  QThread owner;
  QObject worker;
  worker.moveToThread(&owner);
  owner.start();
  std::unique_ptr<platform::WindowPublication> publication;
  // Publishing and later resetting both run on the owner thread and block until they are done, so
  // the publication is made and destroyed on the thread that serves it.
  QMetaObject::invokeMethod(
      &worker,
      [&] {
        publication =
            platform::UserWindowDirectory()->Publish(QStringLiteral("TYBCOfficeMainForm"), QStringLiteral("伏案宝"),
                                                     [&received](uint32_t message, uintptr_t, intptr_t) {
                                                       received = message;
                                                       return intptr_t(0);
                                                     });
      },
      Qt::BlockingQueuedConnection);
  {
    TYBCFramework framework;
    // Finding the published window means a second start: registration says no, and the window has
    // been sent YBCM_ACTIVATE.
    EXPECT_FALSE(framework.RegisterApplication());
  }
  EXPECT_EQ(received.load(), YBCM_ACTIVATE);
  QMetaObject::invokeMethod(
      &worker, [&] { publication.reset(); }, Qt::BlockingQueuedConnection);
  owner.quit();
  owner.wait();
}

// Framework() throws when no binding exists. Making a second binding while one lives also throws.
TEST(FrameworkBinding, TheRunningBindingIsOneAtATime) {
  EXPECT_THROW(Framework(), std::logic_error);
  {
    TYBCFrameworkBinding binding;
    EXPECT_EQ(&Framework(), &binding.Get());
    EXPECT_THROW(TYBCFrameworkBinding{}, std::logic_error);
  }
  EXPECT_THROW(Framework(), std::logic_error);
}

// Notify returns success with no handler and passes the callback object itself to the handler. An
// exception from the handler becomes YBC_E_UNEXPECTED instead of leaving the call.
TEST(CallbackObject, NotifyCallsItsHandlerAndKeepsErrorsInside) {
  const auto callback = ybc::MakeObject<TYBCCallbackObject>();
  EXPECT_EQ(callback->Notify(), YBC_S_OK) << "an empty handler does nothing";
  TYBCCallbackObject* sender = nullptr;
  callback->OnNotify = [&sender](TYBCCallbackObject& s) { sender = &s; };
  EXPECT_EQ(callback->Notify(), YBC_S_OK);
  EXPECT_EQ(sender, callback.Get());
  callback->OnNotify = [](TYBCCallbackObject&) { throw std::runtime_error("inside"); };
  EXPECT_EQ(callback->Notify(), YBC_E_UNEXPECTED);
}

// GetData hands out the same bag each time and rejects a null out pointer. SetData replaces the
// bag, and after SetData(nullptr) GetData succeeds with nothing.
TEST(CallbackObject, DataIsHandedOutAndReplaced) {
  const auto callback = ybc::MakeObject<TYBCCallbackObject, IYBCCallback>();
  const ComPtr<IYBCData> first = DataOf(callback.Get());
  ASSERT_TRUE(first);
  EXPECT_EQ(DataOf(callback.Get()), first) << "the same bag each time";
  EXPECT_EQ(callback->GetData(nullptr), YBC_E_UNEXPECTED);

  ComPtr<IYBCInterface> root;
  YBCQueryInterface(root.Out(), YBC_KIND_DATA);
  const ComPtr<IYBCData> second = root.Query<IYBCData>();
  EXPECT_EQ(callback->SetData(second.Get()), YBC_S_OK);
  EXPECT_EQ(DataOf(callback.Get()), second);
  EXPECT_EQ(callback->SetData(nullptr), YBC_S_OK);
  ComPtr<IYBCData> none;
  EXPECT_EQ(callback->GetData(none.Out()), YBC_S_OK);
  EXPECT_FALSE(none);
}

// Update notifications succeed with no handler. They reach the handler only while its target
// object lives, and not after ClearUpdateHandler.
TEST(CallbackObject, UpdateNotificationsGoToTheUpdateHandlerWhileItsTargetLives) {
  const auto callback = ybc::MakeObject<TYBCUpdateCallbackObject, IYBCCallback>();
  EXPECT_EQ(callback->Notify(), YBC_S_OK) << "before the main window exists";

  int calls = 0;
  auto target = std::make_unique<QObject>();
  SetUpdateHandler(target.get(), [&calls, &callback](TYBCCallbackObject& sender) {
    ++calls;
    EXPECT_EQ(static_cast<IYBCCallback*>(&sender), callback.Get());
  });
  EXPECT_EQ(callback->Notify(), YBC_S_OK);
  EXPECT_EQ(calls, 1);
  target.reset();
  EXPECT_EQ(callback->Notify(), YBC_S_OK);
  EXPECT_EQ(calls, 1) << "the window is gone";

  auto next = std::make_unique<QObject>();
  SetUpdateHandler(next.get(), [&calls](TYBCCallbackObject&) { ++calls; });
  ClearUpdateHandler();
  EXPECT_EQ(callback->Notify(), YBC_S_OK);
  EXPECT_EQ(calls, 1);
}

}  // namespace
