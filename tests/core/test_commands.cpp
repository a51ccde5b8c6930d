// Commands and undo/redo: what each command does to the parameters and the
// file, the bounded stacks, the descriptions and hints.
#include "fixture.h"

namespace ravo::test {
namespace {

/// Keeps every change the project announced.
class TRecordingViews : public IViewRefreshListener {
public:
  std::vector<TParamsChanged> Changes;
  void OnParamsChanged(const TParamsChanged& change) override { Changes.push_back(change); }
  /// The last announcement holds exactly `ids` (in any order) and `kind`.
  ::testing::AssertionResult LastWas(TChangeKind kind, std::vector<int> ids) const {
    if (Changes.empty()) return ::testing::AssertionFailure() << "nothing announced";
    std::vector<int> got = Changes.back().ParamIDs;
    std::sort(got.begin(), got.end());
    std::sort(ids.begin(), ids.end());
    if (Changes.back().Kind != kind) return ::testing::AssertionFailure() << "another kind of change";
    if (got != ids) {
      auto r = ::testing::AssertionFailure() << "announced:";
      for (int id : got) r << " " << id;
      return r;
    }
    return ::testing::AssertionSuccess();
  }
};

struct TCommandFixture : ::testing::Test {
  TTempDir Dir;
  std::string File = Dir.File("p.ravo");
  TRecordingSink Sink;
  TSysConfig Config{Dir.File("SysConfig.ini")};
  TProjects Projects{Config};
  TProject* P = nullptr;
  TParamManager* PM = nullptr;
  TRecordingViews Views;

  void SetUp() override {
    MakeFixtureProject(File);
    P = Projects.OpenProject(File, nullptr);
    ASSERT_NE(nullptr, P) << Sink.Last();
    PM = P->ParamManager();
    P->SetViewListener(&Views);
  }
  int Id(const char* name) { return PM->GetParamByName(name)->ID(); }
  double Stored(int paramId, int valueId = -1) {
    TDatabase db(File, kDefaultDatabaseKey);
    TStatement st(db, valueId < 0 ? "select Value from Params where ID=?"
                                  : "select Value from ParamsValueList where ParamID=? and ValueID=?");
    st.Bind(1, paramId);
    if (valueId >= 0) st.Bind(2, valueId);
    return st.Step() ? st.GetDouble(0) : -999;
  }
  double Month(int month, int year) { return static_cast<double>(PM->GetParamValueByName(kMonthInstallNames[month - 1], year)); }
  double ScheduleTotal(int years) {
    double t = 0;
    for (int m = 1; m <= 12; ++m)
      for (int y = 0; y < years; ++y) t += Month(m, y);
    return t;
  }
};

TEST_F(TCommandFixture, EditUndoRedoOfAScalarInMemoryAndInTheFile) {
  ASSERT_TRUE(PM->SaveParam(UpdateClass<TParamUpdate>, Id("年有效利用小时数"), std::string("2100.5")));
  EXPECT_EQ(2100.5, PM->GetParamValueByName("年有效利用小时数"));
  EXPECT_EQ(2100.5, Stored(9));
  EXPECT_EQ("撤销：编辑 年有效利用小时数 [2000]修改为[2100.5]", P->UndoHint());
  EXPECT_TRUE(P->NeedCal());
  ASSERT_TRUE(P->Undo());
  EXPECT_EQ(2000, PM->GetParamValueByName("年有效利用小时数"));
  EXPECT_EQ(2000, Stored(9));
  EXPECT_EQ("", P->UndoHint());
  EXPECT_EQ("重做：编辑 年有效利用小时数 [2000]修改为[2100.5]", P->RedoHint());
  ASSERT_TRUE(P->Redo());
  EXPECT_EQ(2100.5, Stored(9));
  EXPECT_FALSE(P->Redo());
}

TEST_F(TCommandFixture, EqualValuesRecordNothingAndTextIsRefusedBeforeAnything) {
  EXPECT_FALSE(PM->SaveParam(UpdateClass<TParamUpdate>, Id("装机容量"), Extended(1000)));
  EXPECT_FALSE(PM->SaveParam(UpdateClass<TParamUpdate>, Id("装机容量"), std::string("1000")));
  EXPECT_TRUE(P->UndoCmds().Empty());
  EXPECT_THROW(PM->SaveParam(UpdateClass<TParamUpdate>, Id("装机容量"), std::string("12a")), EConvertError);
  EXPECT_TRUE(P->UndoCmds().Empty());
  EXPECT_EQ(1000, Stored(7));
  // An empty entry is 0.
  EXPECT_TRUE(PM->SaveParam(UpdateClass<TParamUpdate>, Id("年有效利用小时数"), std::string("")));
  EXPECT_EQ(0, Stored(9));
}

TEST_F(TCommandFixture, CanUpdateComparesValuesAsVariants) {
  struct TCase {
    TVariant A, B;
    bool Equal;
  };
  const TCase cases[] = {
      {TVariant{}, TVariant{}, true},
      {TVariant{}, Extended(0), false},
      {std::string(""), TVariant{}, false},
      {Extended(2), std::string("2.0"), true},
      {std::string("ab"), std::string("ab"), true},
      {std::string("ab"), std::string("AB"), false},
      {std::vector<Extended>{1, 2}, std::vector<Extended>{1, 2}, true},
      {std::vector<Extended>{1, 2}, std::vector<Extended>{1, 2, 3}, false},
  };
  for (const auto& c : cases) EXPECT_EQ(c.Equal, VarEquals(c.A, c.B)) << VarToStr(c.A) << " vs " << VarToStr(c.B);
}

TEST_F(TCommandFixture, SixEditsWithLimitFiveKeepFiveAndANewEditClearsRedo) {
  for (int i = 1; i <= 6; ++i) PM->SaveParam(UpdateClass<TParamUpdate>, Id("年有效利用小时数"), Extended(2000 + i));
  EXPECT_EQ(5u, P->UndoCmds().Count());
  while (P->Undo()) {
  }
  // The first edit fell off: undoing everything leaves its value.
  EXPECT_EQ(2001, PM->GetParamValueByName("年有效利用小时数"));
  EXPECT_EQ(5u, P->RedoCmds().Count());
  PM->SaveParam(UpdateClass<TParamUpdate>, Id("年有效利用小时数"), Extended(1));
  EXPECT_TRUE(P->RedoCmds().Empty());
  // A limit lowered below the depth drops one entry per push.
  for (int i = 0; i < 4; ++i) PM->SaveParam(UpdateClass<TParamUpdate>, Id("年有效利用小时数"), Extended(10 + i));
  EXPECT_EQ(5u, P->UndoCmds().Count());
  P->SetMaxUndoRedoLimit(2);
  PM->SaveParam(UpdateClass<TParamUpdate>, Id("年有效利用小时数"), Extended(99));
  EXPECT_EQ(5u, P->UndoCmds().Count());
}

TEST_F(TCommandFixture, PerYearCellUndoRedoKeepsDescriptionAndValue) {
  ASSERT_TRUE(PM->SaveParamValue(ValueUpdateClass<TParamValueUpdate>, 16, 0, Extended(25), Extended(0)));
  const std::string d = P->UndoCmds().Peek()->Description();
  EXPECT_EQ("编辑 经营成本第0年 [0]修改为[25]", d);
  P->Undo();
  EXPECT_EQ(0, Stored(16, 0));
  EXPECT_EQ(0, PM->GetParamValueByName("经营成本", 0));
  P->Redo();
  EXPECT_EQ(d, P->UndoCmds().Peek()->Description());
  EXPECT_EQ(25, Stored(16, 0));
  EXPECT_EQ(25, PM->GetParamValueByName("经营成本", 0));
}

TEST_F(TCommandFixture, DisplayNameChangeAndItsUndo) {
  ASSERT_TRUE(PM->SaveParamDisplayName(UpdateClass<TParamUpdate>, 16, "运维费用"));
  EXPECT_EQ("运维费用", PM->GetParamByID(16)->ShowName());
  EXPECT_EQ("运维费用", PM->GetParam(16)->ShowName());
  P->Undo();
  EXPECT_EQ("经营成本", PM->GetParamByID(16)->ShowName());
  EXPECT_EQ("经营成本", PM->GetParam(16)->ShowName());
}

TEST_F(TCommandFixture, OperationPeriodResizesAndItsUndoRestoresThePeriods) {
  PM->SaveParam(UpdateClass<TParamOperationPeriodUpdate>, Id("运营期"), Extended(5));
  EXPECT_EQ(7, PM->GetParamValueByName("计算期"));
  EXPECT_EQ(7, Stored(3));
  EXPECT_EQ(7, PM->GetParamByName("经营成本")->ValueCount());
  // The period, the calculation period and the lists that lost years.
  EXPECT_TRUE(Views.Changes.back().Contains(Id("运营期")));
  EXPECT_TRUE(Views.Changes.back().Contains(Id("计算期")));
  EXPECT_TRUE(Views.Changes.back().Contains(Id("经营成本")));
  P->Undo();
  EXPECT_EQ(TChangeKind::ckUndo, Views.Changes.back().Kind);
  EXPECT_TRUE(Views.Changes.back().Contains(Id("计算期")));
  EXPECT_EQ(5, PM->GetParamValueByName("计算期"));
  EXPECT_EQ(5, Stored(3));
  EXPECT_EQ(5, PM->GetParamByName("经营成本")->ValueCount());
}

TEST_F(TCommandFixture, ConstructionPeriodShrinkTrimsAndUndoPutsTheValuesBack) {
  // 2 -> 1: year 1 of the construction inputs is zeroed, N becomes 4.
  PM->SaveParam(UpdateClass<TParamBuildYearUpdate>, Id("建设期"), Extended(1));
  EXPECT_EQ(4, PM->GetParamValueByName("计算期"));
  EXPECT_EQ(0, PM->GetParamValueByName("建设投资", 1));
  EXPECT_EQ(0, Stored(11, 1));
  // The deductible equipment purchase goes with the year too: left in an
  // operation year it would be deducted from that year's VAT.
  EXPECT_EQ(0, PM->GetParamValueByName("可抵扣的设备购置费", 1));
  EXPECT_EQ(4, PM->GetParamByName("建设投资")->ValueCount());
  // The schedule lost year 1 (500 kW): completed in December of year 0.
  EXPECT_EQ(1000, ScheduleTotal(1));
  EXPECT_EQ(500, Month(12, 0));
  // What the views are told: the period, the calculation period, the
  // trimmed inputs, the completed December and the last-year months.
  for (const char* name : {"建设期", "计算期", "建设投资", "可抵扣的设备购置费", "十二月装机", "建设末年施工月数"})
    EXPECT_TRUE(Views.Changes.back().Contains(Id(name))) << name;
  // One construction year runs from the start month (1) to December.
  EXPECT_EQ(12, PM->GetParamValueByName("建设末年施工月数"));
  P->Undo();
  EXPECT_EQ(10, PM->GetParamValueByName("建设末年施工月数"));
  EXPECT_EQ(10, Stored(6));
  EXPECT_EQ(5, PM->GetParamValueByName("计算期"));
  EXPECT_EQ(300, PM->GetParamValueByName("建设投资", 1));
  EXPECT_EQ(300, Stored(11, 1));
  EXPECT_EQ(150, PM->GetParamValueByName("可抵扣的设备购置费", 1));
  EXPECT_EQ(300, Month(10, 1));
  EXPECT_EQ(200, Month(8, 1));
}

TEST_F(TCommandFixture, RetypingTheStoredValueRecordsNothing) {
  // An input box reads the text the user typed again; the same number
  // records no change and no undo step.
  const Extended typed = std::stod("0.6");
  EXPECT_FALSE(PM->SaveParam(UpdateClass<TParamUpdate>, Id("电价各年相同输入值"), typed));
  EXPECT_FALSE(PM->SaveParamValue(ValueUpdateClass<TParamValueUpdate>, Id("折减后发电系数"), 2, std::stod("1"),
                                  PM->GetParamValueByName("折减后发电系数", 2)));
  PM->SaveParam(UpdateClass<TParamUpdate>, Id("电价各年相同输入值"), std::stod("0.65"));
  EXPECT_FALSE(PM->SaveParam(UpdateClass<TParamUpdate>, Id("电价各年相同输入值"), std::stod("0.65")));
  EXPECT_EQ(1u, P->UndoCmds().Count());
}

TEST_F(TCommandFixture, CapacityIncreaseGoesToTheLastConstructionMonth) {
  PM->SaveParam(UpdateClass<TParamCapacity>, Id("装机容量"), Extended(1200));
  EXPECT_EQ(500, Month(10, 1));  // "建设末年施工月数" = 10
  EXPECT_EQ(500, Stored(110, 1));
  EXPECT_EQ(1200, ScheduleTotal(2));
  EXPECT_TRUE(Views.LastWas(TChangeKind::ckDo, {Id("装机容量"), Id("十月装机")}));
  // Undo restores the capacity and the month it moved.
  P->Undo();
  EXPECT_TRUE(Views.LastWas(TChangeKind::ckUndo, {Id("装机容量"), Id("十月装机")}));
  EXPECT_EQ(1000, PM->GetParamValueByName("装机容量"));
  EXPECT_EQ(300, Month(10, 1));
  EXPECT_EQ(300, Stored(110, 1));
  EXPECT_EQ(1000, ScheduleTotal(2));
}

TEST_F(TCommandFixture, CapacityDecreaseTakesFromDecemberBackwardsIntoEarlierYears) {
  // Year 1: October 300, August 200; year 0: June 500.  Remove 650.
  PM->SaveParam(UpdateClass<TParamCapacity>, Id("装机容量"), Extended(350));
  EXPECT_EQ(0, Month(10, 1));
  EXPECT_EQ(0, Month(8, 1));
  EXPECT_EQ(350, Month(6, 0));
  EXPECT_EQ(350, ScheduleTotal(2));
  // A capacity of nothing or less is refused before anything changes.
  EXPECT_THROW(PM->SaveParam(UpdateClass<TParamCapacity>, Id("装机容量"), Extended(-100)), EInputRefused);
  EXPECT_EQ(350, Month(6, 0));
  EXPECT_EQ(350, ScheduleTotal(2));
  // Undo refills the months in their order.
  P->Undo();
  EXPECT_EQ(300, Month(10, 1));
  EXPECT_EQ(200, Month(8, 1));
  EXPECT_EQ(500, Month(6, 0));
}

TEST_F(TCommandFixture, OneYearConstructionAddsToStartMonthPlusMonthsMinusOne) {
  // B = 1, start month 4, 6 construction months: the increase lands in September.
  PM->GetParamByName("建设期")->SetValue(1);
  PM->GetParamByName("建设起始月")->SetValue(4);
  PM->GetParamByName("建设末年施工月数")->SetValue(6);
  PM->SaveParam(UpdateClass<TParamCapacity>, Id("装机容量"), Extended(1100));
  EXPECT_EQ(100, Month(9, 0));
  // Start month and count past December: the increase goes to December.
  PM->GetParamByName("建设起始月")->SetValue(10);
  PM->SaveParam(UpdateClass<TParamCapacity>, Id("装机容量"), Extended(1150));
  EXPECT_EQ(50, Month(12, 0));
}

TEST_F(TCommandFixture, AnEditAnnouncesWhatItChangedOnlyOnceItCommitted) {
  // A schedule cell with its balancing month: both, as done, undone, redone.
  const int cell = Id("八月装机"), balance = Id("十月装机");
  ASSERT_TRUE(PM->SaveParamValue(ValueUpdateClass<TParamValueInstall>, cell, 1, Extended(150),
                                 PM->GetParamValueByName("八月装机", 1)));
  EXPECT_TRUE(Views.LastWas(TChangeKind::ckDo, {cell, balance}));
  ASSERT_TRUE(P->Undo());
  EXPECT_TRUE(Views.LastWas(TChangeKind::ckUndo, {cell, balance}));
  ASSERT_TRUE(P->Redo());
  EXPECT_TRUE(Views.LastWas(TChangeKind::ckRedo, {cell, balance}));
  // A display name is a change of its parameter too.
  ASSERT_TRUE(PM->SaveParamDisplayName(UpdateClass<TParamUpdate>, 16, "运维费用"));
  EXPECT_TRUE(Views.LastWas(TChangeKind::ckDo, {16}));

  // A refused value and an edit that fails half way announce nothing: the
  // views keep showing what is stored.
  const size_t before = Views.Changes.size();
  EXPECT_THROW(PM->SaveParam(UpdateClass<TParamUpdate>, Id("建设期"), Extended(0)), EInputRefused);
  P->SetEditStepHook([](const std::string& step) {
    if (step == "装机容量") throw std::runtime_error("disk gone");
  });
  EXPECT_ANY_THROW(PM->SaveParam(UpdateClass<TParamCapacity>, Id("装机容量"), Extended(1200)));
  P->SetEditStepHook({});
  EXPECT_EQ(before, Views.Changes.size());
  // The next edit announces only its own parameters, nothing of the failed one.
  ASSERT_TRUE(PM->SaveParam(UpdateClass<TParamUpdate>, Id("年有效利用小时数"), Extended(2100)));
  EXPECT_TRUE(Views.LastWas(TChangeKind::ckDo, {Id("年有效利用小时数")}));
}

}  // namespace
}  // namespace ravo::test
