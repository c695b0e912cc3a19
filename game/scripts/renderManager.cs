// The normal view's render pass: the bins the client scene's objects submit to, in the order they draw.
// Opaque bins first; then the translucent bin draws back to front, handing each particle system to the
// particle bin (which also draws, right after a pre-pass when a lighting mode adds one, the systems that
// ask to be drawn at reduced resolution).

new RenderPassManager(DiffuseRenderPassManager);

DiffuseRenderPassManager.addManager(new RenderObjectMgr() { binType = "Sky"; renderOrder = 0.1;
                                                            processAddOrder = 0.1; });
DiffuseRenderPassManager.addManager(new RenderObjectMgr() { renderOrder = 0.2; processAddOrder = 0.2; });
DiffuseRenderPassManager.addManager(new RenderMeshMgr() { renderOrder = 0.3; processAddOrder = 0.3; });
DiffuseRenderPassManager.addManager(new RenderMeshMgr() { binType = "Interior"; renderOrder = 0.4;
                                                          processAddOrder = 0.4; });
DiffuseRenderPassManager.addManager(new RenderTerrainMgr() { renderOrder = 0.5; processAddOrder = 0.5; });
DiffuseRenderPassManager.addManager(new RenderMeshMgr() { binType = "Decal"; renderOrder = 0.6;
                                                          processAddOrder = 0.6; });
DiffuseRenderPassManager.addManager(new RenderImposterMgr() { renderOrder = 0.65; processAddOrder = 0.65; });
DiffuseRenderPassManager.addManager(new RenderObjectMgr() { binType = "Water"; renderOrder = 1.2;
                                                            processAddOrder = 1.2; });
DiffuseRenderPassManager.addManager(new RenderParticleMgr() { renderOrder = 1.3; processAddOrder = 1.3; });
DiffuseRenderPassManager.addManager(new RenderTranslucentMgr() { renderOrder = 1.5; processAddOrder = 1.5; });
