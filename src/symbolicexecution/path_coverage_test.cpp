/*
 * Checks that applying a trail closes goals once, that a clone's trail extends the one it was
 * forked from, and that problems on a path influence the answer about open goals.
 */
#include "symbolicexecution/path_coverage.h"

#include <gtest/gtest.h>

#include "model/analysis.h"
#include "model/errors/panic.h"
#include "symbolicexecution/path_test_support.h"

namespace kelvatrix::symbolicexecution {
namespace {

TEST(PathCoverage, TheTrailOfAPathCoversItsGoals) {
  auto state = coverage::State::NewState(coverage::NewData());
  auto node = ast::MakeNode<ast::Identifier>("x");
  // The mask 3 opens both the true and the false goal; covering one leaves the other, as the
  // checks below show.
  state.SetNodeCoverage(node, static_cast<coverage::NodeCoverage>(3));
  state.SetPending(node);
  auto p = Path::NewPath(testing::EngineScope());
  EXPECT_TRUE(needsCoverage(state, *p, node.get(), coverage::NodeCoverageFalse));
  p->Cover(node, coverage::NodeCoverageTrue);
  auto c = p->Clone();
  c->Cover(node, coverage::NodeCoverageFalse);
  EXPECT_TRUE(updateCoverage(state, *p));
  EXPECT_FALSE(updateCoverage(state, *p));
  EXPECT_EQ(state.NodeCoverage(node.get()), coverage::NodeCoverageFalse);
  // The clone's trail holds the true goal from before the fork and its own false goal; only the
  // latter is new here.
  EXPECT_TRUE(updateCoverage(state, *c));
  EXPECT_TRUE(state.IsFullyCovered());
  EXPECT_FALSE(needsCoverage(state, *p, node.get(), coverage::NodeCoverageFalse));
  // A node without a range changes goals but adds no data.
  EXPECT_TRUE(state.CoverageData().Blocks().empty());

  // An error path under way keeps every goal worth exploring.
  auto origin = ast::MakeNode<ast::Identifier>("o");
  state.SetPendingIntermediateProblem(origin);
  p->AddProblem(std::make_shared<model::AnalyzeProblem>(), origin);
  EXPECT_TRUE(needsCoverage(state, *p, node.get(), coverage::NodeCoverageFalse));
  p->AddProblem(std::make_shared<model::AnalyzeProblem>(), nullptr);
  // This path's only problem has no origin, so the panic comes before the goals are compared.
  auto q = Path::NewPath(testing::EngineScope());
  q->AddProblem(std::make_shared<model::AnalyzeProblem>(), nullptr);
  EXPECT_THROW(needsCoverage(state, *q, node.get(), coverage::NodeCoverageFalse), Panic);
}

}  // namespace
}  // namespace kelvatrix::symbolicexecution
