// One physics tick of six jointed 11-body figures plus 20 box props on a ground box, through our
// layer (the world module's step: synchronisation, the Bullet step, write-back, pair scan and
// events) and through plain Bullet holding the same bodies and joints. Both scenes run side by
// side in one loop, in alternating order, and restart every 3 s of simulated time so that the
// figures are mostly falling and tumbling, not asleep.
//
// Counters: ours_us and bullet_us (mean per tick) and ratio = ours / bullet.
// Argument 0: figures launched dynamic at the start. Argument 1: figures kinematic, carried by
// their transforms every tick (animated defenders), props dynamic.
//
// BM_CrowdTick: our layer alone, with the records a match has: a crowd of animated figures
// whose bones are kinematic with their colliders off (out of the world until they go limp),
// carried every tick, around one figure launched dynamic and the props. Counter: ours_us.

#include <btBulletDynamicsCommon.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"

#include "PhysicsTestScenes.h"

namespace {

using namespace engine;
using physics_test::BoneDesc;
using Clock = std::chrono::steady_clock;

constexpr int FIGURES = 6;
constexpr int PROPS = 20;
constexpr int CYCLE = 150;  // ticks between restarts
constexpr float DT = 0.02f;
// What our layer gives every body, so that plain Bullet sleeps and damps alike.
constexpr float SLEEP_LINEAR = 0.12f;
constexpr float SLEEP_ANGULAR = 0.15f;
const float ANGULAR_DAMPING = 1.0f - std::pow(1.0f + 0.05f * DT, -1.0f / DT);

Vector3 FigureOffset(int i) { return {-7.5f + 3.0f * static_cast<float>(i), 0.0f, 0.0f}; }
Vector3 PropPosition(int i) {
  return {-9.0f + 2.0f * static_cast<float>(i % 10), 0.25f + 1.2f * static_cast<float>(i / 10), 4.0f};
}
constexpr Vector3 LAUNCH{0.0f, 1.0f, 3.0f};
constexpr float CARRY_SPEED = 3.0f;  // units per second along z, kinematic variant

struct OurScene {
  Engine engine;
  PhysicsWorld* world;
  std::vector<physics_test::Figure> figures;

  explicit OurScene(bool kinematic) {
    engine.SetFixedDt(DT);
    world = engine.AddModule(std::make_unique<PhysicsWorld>(engine));
    physics_test::BuildGround(engine);
    for (int i = 0; i < FIGURES; ++i) {
      figures.push_back(physics_test::BuildFigure(engine, FigureOffset(i), kinematic));
      if (!kinematic)
        for (RigidBody* b : figures.back().bodies) b->SetVelocity(LAUNCH);
    }
    for (int i = 0; i < PROPS; ++i) physics_test::BuildProp(engine, PropPosition(i), 0.5f, 1.0f);
  }
  void Tick(bool kinematic) {
    if (kinematic)
      for (auto& f : figures)
        f.bones[0]->SetPosition(f.bones[0]->Position() + Vector3(0, 0, CARRY_SPEED * DT));
    world->OnPhysicsStep(DT);
  }
};

constexpr int CROWD = 14;

struct CrowdScene {
  Engine engine;
  PhysicsWorld* world;
  std::vector<physics_test::Figure> crowd;

  CrowdScene() {
    engine.SetFixedDt(DT);
    world = engine.AddModule(std::make_unique<PhysicsWorld>(engine));
    physics_test::BuildGround(engine);
    for (int i = 0; i < CROWD; ++i) {
      crowd.push_back(
          physics_test::BuildFigure(engine, {-21.0f + 3.0f * static_cast<float>(i), 0.0f, 8.0f}, true));
      for (SceneObject* bone : crowd.back().bones) bone->GetComponent<Collider>()->SetEnabled(false);
    }
    physics_test::Figure limp = physics_test::BuildFigure(engine, FigureOffset(0), false);
    for (RigidBody* b : limp.bodies) b->SetVelocity(LAUNCH);
    for (int i = 0; i < PROPS; ++i) physics_test::BuildProp(engine, PropPosition(i), 0.5f, 1.0f);
  }
  void Tick() {
    for (auto& f : crowd) f.bones[0]->SetPosition(f.bones[0]->Position() + Vector3(0, 0, CARRY_SPEED * DT));
    world->OnPhysicsStep(DT);
  }
};

btVector3 Bt(Vector3 v) { return {v.x, v.y, v.z}; }

struct PlainScene {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  std::vector<std::unique_ptr<btCollisionShape>> shapes;
  std::vector<std::unique_ptr<btRigidBody>> bodies;
  std::vector<std::unique_ptr<btTypedConstraint>> joints;
  std::vector<btRigidBody*> roots;  // the pelvis of each figure

  explicit PlainScene(bool kinematic) {
    world.setGravity(btVector3(0, -9.81f, 0));
    auto* ground = Add(new btBoxShape(btVector3(50, 0.5f, 50)), 0, btVector3(0, -0.5f, 0), false);
    (void)ground;
    const auto& descs = physics_test::FigureBones();
    for (int f = 0; f < FIGURES; ++f) {
      std::vector<btRigidBody*> bones;
      for (const BoneDesc& s : descs) {
        btCollisionShape* shape = nullptr;
        float half = s.height * 0.5f - s.radius;
        if (s.capsuleAxis == 0)
          shape = new btCapsuleShapeX(s.radius, 2 * half);
        else if (s.capsuleAxis == 1)
          shape = new btCapsuleShape(s.radius, 2 * half);
        else
          shape = new btCapsuleShapeZ(s.radius, 2 * half);
        Vector3 c = s.origin + FigureOffset(f) + s.center;
        btRigidBody* b = Add(shape, s.mass, Bt(c), kinematic);
        if (!kinematic) b->setLinearVelocity(Bt(LAUNCH));
        bones.push_back(b);
      }
      roots.push_back(bones[0]);
      for (size_t i = 0; i < descs.size(); ++i) {
        const BoneDesc& s = descs[i];
        if (s.parent < 0) continue;
        btRigidBody* a = bones[i];
        btRigidBody* p = bones[static_cast<size_t>(s.parent)];
        btTransform frame = Frame(s, s.origin + FigureOffset(f));
        btTransform fa = a->getWorldTransform().inverse() * frame;
        btTransform fb = p->getWorldTransform().inverse() * frame;
        btTypedConstraint* c;
        if (s.hinge) {
          auto* h = new btHingeConstraint(*a, *p, fa, fb);
          h->setLimit(s.limitA * 0.0174533f, s.limitB * 0.0174533f);
          c = h;
        } else {
          auto* ct = new btConeTwistConstraint(*a, *p, fa, fb);
          ct->setLimit(s.limitA * 0.0174533f, s.limitB * 0.0174533f, s.limitC * 0.0174533f);
          c = ct;
        }
        world.addConstraint(c, true);
        joints.emplace_back(c);
      }
    }
    for (int i = 0; i < PROPS; ++i)
      Add(new btBoxShape(btVector3(0.25f, 0.25f, 0.25f)), 1.0f, Bt(PropPosition(i)), false);
  }

  ~PlainScene() {
    for (auto& j : joints) world.removeConstraint(j.get());
    for (auto& b : bodies) world.removeRigidBody(b.get());
  }

  // The joint frame our layer builds: x along the twist axis (cone) or z along the hinge axis.
  static btTransform Frame(const BoneDesc& s, Vector3 pivot) {
    btVector3 axis = Bt(s.axis).normalized();
    btMatrix3x3 basis;
    if (s.hinge) {
      btVector3 t = std::fabs(axis.y()) < 0.9f ? btVector3(0, 1, 0) : btVector3(1, 0, 0);
      btVector3 x = t.cross(axis).normalized();
      btVector3 y = axis.cross(x);
      basis.setValue(x.x(), y.x(), axis.x(), x.y(), y.y(), axis.y(), x.z(), y.z(), axis.z());
    } else {
      btVector3 sw = Bt(s.swingAxis);
      btVector3 z = (sw - axis * sw.dot(axis)).normalized();
      btVector3 y = z.cross(axis);
      basis.setValue(axis.x(), y.x(), z.x(), axis.y(), y.y(), z.y(), axis.z(), y.z(), z.z());
    }
    return btTransform(basis, Bt(pivot));
  }

  btRigidBody* Add(btCollisionShape* shape, float mass, btVector3 pos, bool kinematic) {
    shapes.emplace_back(shape);
    btVector3 inertia(0, 0, 0);
    float m = kinematic ? 0.0f : mass;
    if (m > 0) shape->calculateLocalInertia(m, inertia);
    btRigidBody::btRigidBodyConstructionInfo info(m, nullptr, shape, inertia);
    info.m_startWorldTransform.setOrigin(pos);
    auto* b = new btRigidBody(info);
    b->setSleepingThresholds(SLEEP_LINEAR, SLEEP_ANGULAR);
    b->setDamping(0, ANGULAR_DAMPING);
    if (kinematic) {
      b->setCollisionFlags((b->getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) |
                           btCollisionObject::CF_KINEMATIC_OBJECT);
      b->forceActivationState(DISABLE_DEACTIVATION);
    }
    world.addRigidBody(b, 1, -1);
    bodies.emplace_back(b);
    return b;
  }

  void Tick(bool kinematic) {
    if (kinematic) {
      // The whole figure is carried, as the transforms of an animated figure are.
      btVector3 d(0, 0, CARRY_SPEED * DT);
      for (auto& b : bodies)
        if (b->isKinematicObject()) b->getWorldTransform().setOrigin(b->getWorldTransform().getOrigin() + d);
    }
    world.stepSimulation(DT, 0);
  }
};

void BM_PhysicsTick(benchmark::State& state) {
  bool kinematic = state.range(0) != 0;
  std::unique_ptr<OurScene> ours;
  std::unique_ptr<PlainScene> plain;
  double oursNs = 0.0, plainNs = 0.0;
  int64_t ticks = 0;
  int inCycle = CYCLE;
  for (auto _ : state) {
    if (inCycle == CYCLE) {
      ours.reset();
      plain.reset();
      ours = std::make_unique<OurScene>(kinematic);
      plain = std::make_unique<PlainScene>(kinematic);
      inCycle = 0;
    }
    double a = 0.0, b = 0.0;
    if (ticks % 2 == 0) {
      auto t0 = Clock::now();
      ours->Tick(kinematic);
      auto t1 = Clock::now();
      plain->Tick(kinematic);
      auto t2 = Clock::now();
      a = std::chrono::duration<double, std::nano>(t1 - t0).count();
      b = std::chrono::duration<double, std::nano>(t2 - t1).count();
    } else {
      auto t0 = Clock::now();
      plain->Tick(kinematic);
      auto t1 = Clock::now();
      ours->Tick(kinematic);
      auto t2 = Clock::now();
      b = std::chrono::duration<double, std::nano>(t1 - t0).count();
      a = std::chrono::duration<double, std::nano>(t2 - t1).count();
    }
    oursNs += a;
    plainNs += b;
    ++ticks;
    ++inCycle;
    state.SetIterationTime(a * 1e-9);
  }
  state.counters["ours_us"] = oursNs / static_cast<double>(ticks) / 1e3;
  state.counters["bullet_us"] = plainNs / static_cast<double>(ticks) / 1e3;
  state.counters["ratio"] = plainNs > 0 ? oursNs / plainNs : 0.0;
}

void BM_CrowdTick(benchmark::State& state) {
  std::unique_ptr<CrowdScene> scene;
  double ns = 0.0;
  int64_t ticks = 0;
  int inCycle = CYCLE;
  for (auto _ : state) {
    if (inCycle == CYCLE) {
      scene.reset();
      scene = std::make_unique<CrowdScene>();
      inCycle = 0;
    }
    auto t0 = Clock::now();
    scene->Tick();
    double a = std::chrono::duration<double, std::nano>(Clock::now() - t0).count();
    ns += a;
    ++ticks;
    ++inCycle;
    state.SetIterationTime(a * 1e-9);
  }
  state.counters["ours_us"] = ns / static_cast<double>(ticks) / 1e3;
}

BENCHMARK(BM_CrowdTick)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(3000);

BENCHMARK(BM_PhysicsTick)
    ->ArgName("kinematic")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(3000);

}  // namespace

BENCHMARK_MAIN();
