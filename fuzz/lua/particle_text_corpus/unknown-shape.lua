{warmup=1e9, emitter={emitterType="spiral", radius=3, life={0,1}}, [1]=2, [true]=false}
