import './icons.js';
import './ui/bootstrap.js';
import './styles/main.scss';
import { createApp } from 'vue';
import App from './App.vue';
import store from './store/index.js';
import { createAppRouter } from './router/index.js';
import { blockReloadKeys } from './keyboard.js';

blockReloadKeys(window);

const app = createApp(App);
app.use(createAppRouter(store));
app.use(store);
app.mount('#app');
